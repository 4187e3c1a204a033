#include "MOXResultContentLoader.h"
#include <string>

MOXResult MOXResultContentLoader::Load(MOXUnicodeString& ioText, MOXOmxJsonObject& oContent) {
  // A backslash byte never occurs inside a multi-byte UTF-8 sequence, so removing bytes is safe.
  std::erase(ioText.UTF8(), '\\');
  return MOXFailed(oContent.LoadFromString(MOXOmxUTF8String(ioText))) ? MOX_E_FAIL : MOX_S_OK;
}
