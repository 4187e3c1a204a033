/*
 * Two process-wide tables, one from component name to creation function and one from class name
 * plus interface id to tie creation function, and the call that makes a component by name.
 * Registering locks the tables exclusively, while lookups share the lock and hand back a plain
 * function pointer. The function found is called after the lock is released, so it may use the
 * dictionary itself.
 */
#include "MOXDictionary.h"
#include <cstring>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include "MOXHostFaults.h"

namespace {

// (class name, interface id) as one key. Written into a buffer on the caller's stack when it fits,
// else on the heap: a lookup of each interface asked for made and freed a string.
class TieKey {
 public:
  TieKey(const char* iClassName, const MOXIID& iIID) {
    const std::string_view name(iClassName ? iClassName : "");
    // Layout: name, a zero byte, then the raw bytes of the id. A C string holds no zero, so the
    // first one ends the name and two different pairs cannot give the same key. With an id of N
    // bytes, names of up to 127 - N characters stay in the 128-byte buffer.
    const std::size_t size = name.size() + 1 + sizeof(MOXIID);
    char* out = mShort;
    if (size > sizeof mShort) {
      mLong.resize(size);
      out = mLong.data();
    }
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
    std::memcpy(out + name.size() + 1, &iIID, sizeof(MOXIID));
    mView = std::string_view(out, size);
  }
  // mView points into this object's own buffer, so a copied key would still view the original's.
  TieKey(const TieKey&) = delete;
  TieKey& operator=(const TieKey&) = delete;
  std::string_view View() const noexcept { return mView; }

 private:
  char mShort[128];
  std::string mLong;
  std::string_view mView;
};

// Looked up by a view of the text: no string is made for a lookup.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view iText) const noexcept { return std::hash<std::string_view>{}(iText); }
};
template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

struct Dictionary {
  std::shared_mutex mutex;
  TextMap<MOXCreationFunction> creations;
  TextMap<MOXTieCreationFunction> ties;
};

// Never freed: modules stay loaded until the process ends.
Dictionary& TheDictionary() {
  // Built on first use, so a registration run from a static initialiser finds it ready whatever
  // the initialisation order.
  static Dictionary* dictionary = new Dictionary;
  return *dictionary;
}

}  // namespace

// A later registration under the same key replaces the earlier one.
void MOXFillDictionary::Register(MOXMetaClass* iImplementationMeta, MOXMetaClass* iInterfaceMeta,
                                 MOXTieCreationFunction iCreateTie, MOXConditionFunction, int) {
  if (!iImplementationMeta || !iInterfaceMeta || !iCreateTie) return;
  const MOXIID* interfaceId = iInterfaceMeta->GetInterfaceId();
  // An interface without an interface id is filed under its class id, and a lookup must then pass
  // that id.
  const MOXIID& iid = interfaceId ? *interfaceId : iInterfaceMeta->GetClassId();
  Dictionary& dictionary = TheDictionary();
  std::unique_lock lock(dictionary.mutex);
  dictionary.ties[std::string(TieKey(iImplementationMeta->GetClassName(), iid).View())] = iCreateTie;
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
  const auto found = dictionary.creations.find(std::string_view(iComponentName));
  return found == dictionary.creations.end() ? nullptr : found->second;
}

MOXTieCreationFunction MOXFillDictionary::FindTieCreationFunction(const MOXMetaClass* iImplementationMeta,
                                                                  const MOXIID& iIID) {
  Dictionary& dictionary = TheDictionary();
  std::shared_lock lock(dictionary.mutex);
  // Walks from the class towards its root, so a tie registered for a derived class wins over one
  // of its base's.
  for (const MOXMetaClass* meta = iImplementationMeta; meta; meta = meta->GetBaseMetaClass()) {
    const auto found = dictionary.ties.find(TieKey(meta->GetClassName(), iIID).View());
    if (found != dictionary.ties.end()) return found->second;
  }
  return nullptr;
}

MOXResult MOXInstantiateComponent(const char* iComponentName, const MOXIID& iIID, void** oPointer) {
  if (!oPointer) return MOX_E_POINTER;
  *oPointer = nullptr;
  // Checked before the lookup, so a requested fault takes effect even for a name nobody
  // registered. NoObjectButSuccess returns MOX_S_OK with a null pointer: callers have to test
  // both.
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
  // Drops the creator's reference. After a success the caller's interface pointer keeps the object
  // alive; after a failure this is normally the last reference and destroys it.
  object->Release();
  return rc;
}
