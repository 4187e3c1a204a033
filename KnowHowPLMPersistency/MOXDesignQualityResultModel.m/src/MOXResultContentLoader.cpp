#include "MOXResultContentLoader.h"

#include "MOXResultContentText.h"

MOXResult MOXResultContentLoader::Load(MOXUnicodeString& ioText, MOXOmxJsonObject& oContent) {
  std::string& bytes = ioText.UTF8();
  MOXResultContentText::RemoveBackslashes(bytes);
  // Parsed where it lies: after a removal the text has spare room, and a large copy has it anyway.
  return MOXFailed(oContent.LoadFromString(bytes)) ? MOX_E_FAIL : MOX_S_OK;
}
