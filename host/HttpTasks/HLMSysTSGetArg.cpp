#include "HLMSysTSGetArg.h"
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace {

struct ArgumentStore {
  std::mutex mutex;
  // The transparent comparator lets find take a string_view, so a lookup builds no temporary
  // std::string.
  std::map<std::string, std::string, std::less<>> values;
};

ArgumentStore& Store() {
  static ArgumentStore store;
  return store;
}

}  // namespace

MOXResult HLMSysTSGetArg(const char* iName, int& oFound, MOXSysTSUnicodeString& oValue) {
  oFound = 0;
  if (!iName) return MOX_E_POINTER;
  {
    ArgumentStore& store = Store();
    std::lock_guard lock(store.mutex);
    if (auto it = store.values.find(std::string_view(iName)); it != store.values.end()) {
      oValue = it->second.c_str();
      oFound = 1;
      return MOX_S_OK;
    }
  }
  // getenv is safe here as long as nobody changes the environment while threads run, which the
  // host program does not do.
  if (const char* fromEnvironment = std::getenv(iName)) {
    oValue = fromEnvironment;
    oFound = 1;
    return MOX_S_OK;
  }
  return MOX_S_FALSE;
}

void HLMSysTSGetArgs(std::span<const char* const> iNames, std::span<std::optional<std::string>> oValues) {
  std::size_t missing = 0;
  {
    ArgumentStore& store = Store();
    std::lock_guard lock(store.mutex);
    for (std::size_t i = 0; i < iNames.size(); ++i) {
      oValues[i].reset();
      if (!iNames[i]) continue;
      if (auto it = store.values.find(std::string_view(iNames[i])); it != store.values.end()) {
        oValues[i] = it->second;
      } else {
        ++missing;
      }
    }
  }
  // The first entry of each name, as getenv finds it (and as safe as getenv, see above); an empty
  // name is found nowhere. An entry whose first byte starts none of the names is passed over at
  // the cost of one bit test.
  std::uint64_t starts[4] = {};
  for (std::size_t i = 0; i < iNames.size(); ++i) {
    if (!iNames[i] || oValues[i]) continue;
    const auto first = static_cast<unsigned char>(*iNames[i]);
    starts[first >> 6] |= std::uint64_t{1} << (first & 63);
  }
  for (char** entry = environ; missing > 0 && entry && *entry; ++entry) {
    const char* text = *entry;
    const auto first = static_cast<unsigned char>(*text);
    if (!(starts[first >> 6] >> (first & 63) & 1)) continue;
    for (std::size_t i = 0; i < iNames.size(); ++i) {
      const char* name = iNames[i];
      if (!name || !*name || oValues[i]) continue;
      const char* at = text;
      while (*name && *name == *at) ++name, ++at;
      if (!*name && *at == '=') {
        oValues[i] = std::string(at + 1);
        --missing;
      }
    }
  }
}

MOXResult HLMSysTSSetArg(const char* iName, const char* iValue) {
  if (!iName || !*iName) return MOX_E_POINTER;
  ArgumentStore& store = Store();
  std::lock_guard lock(store.mutex);
  // A null value is stored as an empty text; it does not remove the entry.
  store.values[iName] = iValue ? iValue : "";
  return MOX_S_OK;
}

void HLMSysTSClearArg(const char* iName) {
  if (!iName) return;
  ArgumentStore& store = Store();
  std::lock_guard lock(store.mutex);
  if (auto it = store.values.find(std::string_view(iName)); it != store.values.end()) store.values.erase(it);
}

void HLMSysTSClearAllArgs() {
  ArgumentStore& store = Store();
  std::lock_guard lock(store.mutex);
  store.values.clear();
}
