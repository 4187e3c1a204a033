/*
 * Keeps two process-wide tables, from component name to creation function and from class and
 * interface to tie function, and creates components from them. Registrations take the lock
 * exclusively and lookups share it. MOXInstantiateComponent copies the function pointer out under
 * the lock and calls it after the lock is gone, so a creation function may itself use the
 * dictionary.
 */
#include "MOXDictionary.h"
#include <cstring>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include "MOXHostFaults.h"

namespace {

// (class name, interface id) as one key.
std::string TieKey(const char* iClassName, const MOXIID& iIID) {
  std::string key(iClassName ? iClassName : "");
  // The zero byte ends the name, which cannot contain one, so a name and the id bytes after it
  // cannot run together. Class "A" gives 1 + 1 + 16 = 18 bytes.
  key.push_back('\0');
  char bytes[sizeof(MOXIID)];
  std::memcpy(bytes, &iIID, sizeof bytes);
  key.append(bytes, sizeof bytes);
  return key;
}

struct Dictionary {
  std::shared_mutex mutex;
  std::unordered_map<std::string, MOXCreationFunction> creations;
  std::unordered_map<std::string, MOXTieCreationFunction> ties;
};

// Never freed: modules stay loaded until the process ends.
Dictionary& TheDictionary() {
  static Dictionary* dictionary = new Dictionary;
  return *dictionary;
}

}  // namespace

// A later registration under the same key replaces the earlier one.
void MOXFillDictionary::Register(MOXMetaClass* iImplementationMeta, MOXMetaClass* iInterfaceMeta,
                                 MOXTieCreationFunction iCreateTie, MOXConditionFunction, int) {
  if (!iImplementationMeta || !iInterfaceMeta || !iCreateTie) return;
  const MOXIID* interfaceId = iInterfaceMeta->GetInterfaceId();
  // A metaclass without an interface id is registered under its class id.
  const MOXIID& iid = interfaceId ? *interfaceId : iInterfaceMeta->GetClassId();
  Dictionary& dictionary = TheDictionary();
  std::unique_lock lock(dictionary.mutex);
  dictionary.ties[TieKey(iImplementationMeta->GetClassName(), iid)] = iCreateTie;
}

void MOXFillDictionary::RegisterFunctionCreation(const char* iComponentName, MOXCreationFunction iCreate) {
  if (!iComponentName || !iCreate) return;
  Dictionary& dictionary = TheDictionary();
  std::unique_lock lock(dictionary.mutex);
  dictionary.creations[iComponentName] = iCreate;
}

MOXCreationFunction MOXFillDictionary::FindCreationFunction(const char* iComponentName) {
  if (!iComponentName) return nullptr;
  Dictionary& dictionary = TheDictionary();
  std::shared_lock lock(dictionary.mutex);
  const auto found = dictionary.creations.find(iComponentName);
  return found == dictionary.creations.end() ? nullptr : found->second;
}

MOXTieCreationFunction MOXFillDictionary::FindTieCreationFunction(const MOXMetaClass* iImplementationMeta,
                                                                  const MOXIID& iIID) {
  Dictionary& dictionary = TheDictionary();
  std::shared_lock lock(dictionary.mutex);
  // The nearest class wins: a tie registered for a derived class hides one that its base class has
  // for the same interface.
  for (const MOXMetaClass* meta = iImplementationMeta; meta; meta = meta->GetBaseMetaClass()) {
    const auto found = dictionary.ties.find(TieKey(meta->GetClassName(), iIID));
    if (found != dictionary.ties.end()) return found->second;
  }
  return nullptr;
}

MOXResult MOXInstantiateComponent(const char* iComponentName, const MOXIID& iIID, void** oPointer) {
  if (!oPointer) return MOX_E_POINTER;
  *oPointer = nullptr;
  // A requested fault is served before the registry is searched, so it also works for a name that
  // nobody registered.
  switch (MOXHostFaults::CreationFault(iComponentName)) {
    case MOXCreationFault::NoObject:
      return MOX_E_FAIL;
    case MOXCreationFault::NoObjectButSuccess:
      return MOX_S_OK;
    case MOXCreationFault::None:
      break;
  }
  const MOXCreationFunction create = MOXFillDictionary::FindCreationFunction(iComponentName);
  if (!create) return MOX_E_UNKNOWNCOMPONENT;
  MOXBaseUnknown* object = create();
  if (!object) return MOX_E_OUTOFMEMORY;
  const MOXResult rc = object->QueryInterface(iIID, oPointer);
  if (MOXFailed(rc)) *oPointer = nullptr;
  // Gives up the creator's reference. After a successful query the caller's reference keeps the
  // component alive; after a failed one this call normally destroys it.
  object->Release();
  return rc;
}
