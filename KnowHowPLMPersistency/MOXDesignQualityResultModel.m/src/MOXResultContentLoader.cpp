#include "MOXResultContentLoader.h"
#include <algorithm>
#include <string>

MOXResult MOXResultContentLoader::Load(MOXUnicodeString& ioText, MOXOmxJsonObject& oContent) {
  // A backslash byte never occurs inside a multi-byte UTF-8 sequence, so removing bytes is safe. The
  // search for the first one is a memchr; only a content that has one is rewritten, in place.
  std::string& bytes = ioText.UTF8();
  if (const std::size_t first = bytes.find('\\'); first != std::string::npos)
    bytes.erase(std::remove(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end(), '\\'), bytes.end());
  // Parsed where it lies: after a removal the text has spare room, and a large copy has it anyway.
  return MOXFailed(oContent.LoadFromString(bytes)) ? MOX_E_FAIL : MOX_S_OK;
}
