/*
 * Makes the metaclasses that describe classes, interfaces and ties, and finds them again by name.
 * The functions at the end intern the names, build the metaclass and record it, all under the
 * registry's mutex. That mutex is not recursive, so nothing called while it is held may come back
 * to the registry. Base links between metaclasses carry the kind tests.
 */
#include "MOXMetaClass.h"
#include "MOXBaseUnknown.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Every metaclass ever made, by name. Never freed: metaclasses outlive every module.
struct MetaRegistry {
  std::mutex mutex;
  // The set's elements stay in place when it grows, so the text pointers and the string_view keys
  // below remain valid as long as nothing is erased.
  std::unordered_set<std::string> names;  // stable storage for the names the metaclasses point at
  std::unordered_map<std::string_view, MOXMetaClass*> byName;
  std::unordered_map<std::string_view, int> creations;
  std::unordered_map<std::string_view, MOXMetaClass*> interfaces;
  std::vector<MOXMetaClass*> all;  // also those made again under a name already taken
};

MetaRegistry& Registry() {
  static MetaRegistry* registry = new MetaRegistry;
  return *registry;
}

// Caller holds the registry's mutex.
const char* Intern(MetaRegistry& ioRegistry, const char* iText) {
  return ioRegistry.names.emplace(iText ? iText : "").first->c_str();
}

// Caller holds the registry's mutex. The first metaclass made under a name is the one Find answers.
void Record(MetaRegistry& ioRegistry, MOXMetaClass* iMeta, bool iCount) {
  const std::string_view name = iMeta->GetClassName();
  ioRegistry.all.push_back(iMeta);
  ioRegistry.byName.emplace(name, iMeta);
  // Shared interface metaclasses are recorded without being counted here.
  if (iCount) ++ioRegistry.creations[name];
}

std::uint64_t Fnv1a(std::string_view iText, std::uint64_t iSeed) {
  std::uint64_t hash = iSeed;
  for (const char c : iText) {
    // The cast keeps bytes above 127 from being sign-extended, which would change the hash where
    // char is signed.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The same name gives the same id in every process.
MOXClassId ClassIdFromName(const char* iName) {
  const std::string_view name = iName ? iName : "";
  const std::uint64_t high = Fnv1a(name, 0xcbf29ce484222325ull);
  // The second pass starts from a seed that depends on the first hash, so the two halves of the id
  // differ in how they are derived.
  const std::uint64_t low = Fnv1a(name, high ^ 0x9e3779b97f4a7c15ull);
  MOXClassId id{};
  // The high half is cut from the top: 0x0123456789ABCDEF gives Data1 0x01234567, Data2 0x89AB and
  // Data3 0xCDEF.
  id.Data1 = static_cast<std::uint32_t>(high >> 32);
  id.Data2 = static_cast<std::uint16_t>(high >> 16);
  id.Data3 = static_cast<std::uint16_t>(high);
  // Most significant byte first: the shift is 56 for i = 0 and 0 for i = 7, so the layout does not
  // depend on the machine's byte order.
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  return id;
}

std::recursive_mutex& ObjectModelMutex() {
  // Recursive, so that a thread inside one om_guard scope can enter another without blocking
  // itself.
  static std::recursive_mutex* mutex = new std::recursive_mutex;
  return *mutex;
}

}  // namespace

// Fills the interface part of a tie's (or an interface's) metaclass.
MOXMetaClass* TieMetaClassInit(MOXMetaClass* ioMeta, const MOXIID& iIID, const char* iInterfaceName,
                               MOXMetaClass* iInterfaceMeta, MOXMetaClass* iImplementationMeta) {
  ioMeta->mHasInterface = true;
  ioMeta->mInterfaceId = iIID;
  // Both callers below pass interned text, which lives as long as the registry.
  ioMeta->mInterfaceName = iInterfaceName;
  ioMeta->mInterfaceMeta = iInterfaceMeta;
  ioMeta->mImplementationMeta = iImplementationMeta;
  return ioMeta;
}

MOXMetaClass::MOXMetaClass(const char* iClassName, ENUMTypeOfClass iKind, MOXMetaClass* iBase,
                           const char* iFurtherName, const char* iFramework, std::size_t iInstanceSize)
    : mClassName(iClassName ? iClassName : ""),
      mKind(iKind),
      mBase(iBase),
      mFurtherName(iFurtherName ? iFurtherName : ""),
      mFramework(iFramework ? iFramework : ""),
      mInstanceSize(iInstanceSize),
      mClassId(ClassIdFromName(iClassName)) {}

int MOXMetaClass::IsAKindOf(const char* iClassName) const noexcept {
  if (!iClassName) return 0;
  // The walk begins with the class itself, so a class is a kind of its own name. Names are
  // compared instead of pointers, which also matches a second metaclass made under the same name.
  for (const MOXMetaClass* meta = this; meta; meta = meta->mBase)
    if (std::strcmp(meta->mClassName, iClassName) == 0) return 1;
  return 0;
}

int MOXMetaClass::IsAKindOf(const char* iClassName, const char* iKindName) noexcept {
  const MOXMetaClass* meta = Find(iClassName);
  return meta ? meta->IsAKindOf(iKindName) : 0;
}

MOXMetaClass* MOXMetaClass::Find(const char* iClassName) noexcept {
  if (!iClassName) return nullptr;
  MetaRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.byName.find(iClassName);
  return found == registry.byName.end() ? nullptr : found->second;
}

namespace hlm::internal {

om_guard::om_guard() { ObjectModelMutex().lock(); }
om_guard::~om_guard() { ObjectModelMutex().unlock(); }

MOXMetaClass* fct_RetrieveMetaObject(const char* iClassName, ENUMTypeOfClass iKind, MOXMetaClass* iBase,
                                     const char* iFurtherName, const char* iFramework, std::size_t iInstanceSize) {
  MetaRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  // No search comes first: each call makes and counts a new metaclass, even for a known name.
  // Callers keep the result, as MOXBaseUnknown::MetaObject does in a static.
  auto* meta = new MOXMetaClass(Intern(registry, iClassName), iKind, iBase, Intern(registry, iFurtherName),
                                Intern(registry, iFramework), iInstanceSize);
  Record(registry, meta, true);
  return meta;
}

MOXMetaClass* Tie_InitMetaObject(const MOXIID& iIID, const char* iInterfaceName, MOXMetaClass* iInterfaceMeta,
                                 MOXMetaClass* iImplementationMeta, ENUMTypeOfClass iKind) {
  const std::string interfaceName = iInterfaceName ? iInterfaceName : "";
  // Interface "MOXIPart" on class "Pump" gives "TIEMOXIPartPump"; without an implementation the
  // name ends after the interface.
  const std::string tieName =
      "TIE" + interfaceName + (iImplementationMeta ? iImplementationMeta->GetClassName() : "");
  MetaRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  // The interface's metaclass becomes the base, so IsAKindOf on the tie's metaclass also accepts
  // the interface's name.
  auto* meta = new MOXMetaClass(Intern(registry, tieName.c_str()), iKind, iInterfaceMeta, Intern(registry, "MOXNull"),
                                Intern(registry, iImplementationMeta ? iImplementationMeta->GetFramework() : ""), 0);
  TieMetaClassInit(meta, iIID, Intern(registry, interfaceName.c_str()), iInterfaceMeta, iImplementationMeta);
  Record(registry, meta, true);
  return meta;
}

MOXMetaClass* fct_RetrieveInterfaceMetaObject(const MOXIID& iIID, const char* iInterfaceName) {
  // Taken before the registry's lock, which making it needs.
  MOXMetaClass* base = MOXBaseUnknown::MetaObject();
  MetaRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const char* name = Intern(registry, iInterfaceName);
  // Interfaces are shared by name, unlike the two kinds above: a later call gets the first
  // metaclass back, and its iIID is not looked at.
  if (const auto found = registry.interfaces.find(name); found != registry.interfaces.end()) return found->second;
  auto* meta = new MOXMetaClass(name, Interface, base, Intern(registry, "MOXNull"), Intern(registry, ""), 0);
  TieMetaClassInit(meta, iIID, name, nullptr, nullptr);
  registry.interfaces.emplace(name, meta);
  Record(registry, meta, false);
  return meta;
}

// Tells how often a class or tie metaclass was made under the name; a result above 1 means it was
// made again. A null or uncounted name gives 0.
int MetaObjectCreationCount(const char* iClassName) noexcept {
  if (!iClassName) return 0;
  MetaRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.creations.find(iClassName);
  return found == registry.creations.end() ? 0 : found->second;
}

}  // namespace hlm::internal
