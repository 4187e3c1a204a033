#pragma once
#include <cstddef>
#include <mutex>
#include "MOXHostExport.h"
#include "MOXIID.h"

using MOXClassId = MOXIID;

// Kind of a class as recorded in its metaclass.
enum ENUMTypeOfClass : int {
  Implementation = 1,
  DataExtension = 2,
  CodeExtension = 3,
  TransientExtension = 4,
  Interface = 5,
  TIE = 6,
};

// The run-time description of a class. Metaclasses are made once and never freed.
class MOXHOST_API MOXMetaClass {
 public:
  MOXMetaClass(const char* iClassName, ENUMTypeOfClass iKind, MOXMetaClass* iBase, const char* iFurtherName,
               const char* iFramework, std::size_t iInstanceSize);

  const char* GetClassName() const noexcept { return mClassName; }
  ENUMTypeOfClass GetTypeOfClass() const noexcept { return mKind; }
  MOXMetaClass* GetBaseMetaClass() const noexcept { return mBase; }
  const char* GetFurtherName() const noexcept { return mFurtherName; }
  const char* GetFramework() const noexcept { return mFramework; }
  std::size_t GetInstanceSize() const noexcept { return mInstanceSize; }
  const MOXClassId& GetClassId() const noexcept { return mClassId; }

  // Set for tie metaclasses (Tie_InitMetaObject); null otherwise.
  const MOXIID* GetInterfaceId() const noexcept { return mHasInterface ? &mInterfaceId : nullptr; }
  const char* GetInterfaceName() const noexcept { return mInterfaceName; }
  MOXMetaClass* GetInterfaceMetaClass() const noexcept { return mInterfaceMeta; }
  MOXMetaClass* GetImplementationMetaClass() const noexcept { return mImplementationMeta; }

  // True when this class is the named class or derives from it.
  int IsAKindOf(const char* iClassName) const noexcept;
  // IsAKindOf of the metaclass registered under iClassName; 0 when none is.
  static int IsAKindOf(const char* iClassName, const char* iKindName) noexcept;
  // The metaclass made under that class name, or null.
  static MOXMetaClass* Find(const char* iClassName) noexcept;

 private:
  friend MOXMetaClass* TieMetaClassInit(MOXMetaClass*, const MOXIID&, const char*, MOXMetaClass*, MOXMetaClass*);
  const char* mClassName;
  ENUMTypeOfClass mKind;
  MOXMetaClass* mBase;
  const char* mFurtherName;
  const char* mFramework;
  std::size_t mInstanceSize;
  MOXClassId mClassId{};
  bool mHasInterface = false;
  MOXIID mInterfaceId{};
  const char* mInterfaceName = nullptr;
  MOXMetaClass* mInterfaceMeta = nullptr;
  MOXMetaClass* mImplementationMeta = nullptr;
};

namespace hlm::internal {

// The object-model guard: recursive, so that the thread that holds it can take it again (a tie's
// metaclass needs its implementation class's metaclass while the guard is held).
class MOXHOST_API om_guard {
 public:
  om_guard();
  ~om_guard();
  om_guard(const om_guard&) = delete;
  om_guard& operator=(const om_guard&) = delete;
};

MOXHOST_API MOXMetaClass* fct_RetrieveMetaObject(const char* iClassName, ENUMTypeOfClass iKind, MOXMetaClass* iBase,
                                                 const char* iFurtherName, const char* iFramework,
                                                 std::size_t iInstanceSize);
MOXHOST_API MOXMetaClass* Tie_InitMetaObject(const MOXIID& iIID, const char* iInterfaceName,
                                             MOXMetaClass* iInterfaceMeta, MOXMetaClass* iImplementationMeta,
                                             ENUMTypeOfClass iKind);
// The metaclass of an interface, made once per interface name.
MOXHOST_API MOXMetaClass* fct_RetrieveInterfaceMetaObject(const MOXIID& iIID, const char* iInterfaceName);

// How many metaclasses have been made under that class name so far (tests check "made once").
MOXHOST_API int MetaObjectCreationCount(const char* iClassName) noexcept;

}  // namespace hlm::internal
