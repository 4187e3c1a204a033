/*
 * Keeps named texts in one process-wide map and answers lookups from it before trying the
 * environment. Each access to the map holds the store's mutex, which a lookup releases again
 * before it calls getenv. An argument set to an empty text still counts as found, so it hides the
 * environment until it is cleared.
 */
#include "HLMSysTSGetArg.h"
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
