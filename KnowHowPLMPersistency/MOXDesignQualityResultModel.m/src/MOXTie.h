#pragma once
#include <atomic>
#include "MOXBaseUnknown.h"
#include "MOXMetaClass.h"
#include "MOXMetaObjectSupport.h"
#include "MOXTieSupport.h"

// The tie behind one interface on one implementation class: a reference-counted object that
// exposes TieInterface and forwards its operations to the implementation object. ConcreteTie is the
// tie class itself (which expands the interface's operation list with MOX_TIE_FORWARD) and gives the
// interface's name as ConcreteTie::kInterfaceName. (The parameters are not named Interface and
// Implementation: those are kinds of class, ENUMTypeOfClass.)
template <class TieInterface, class TieImplementation, class ConcreteTie>
class MOXTie : public TieInterface {
 public:
  using ExposedInterface = TieInterface;
  using ImplementationClass = TieImplementation;

  MOXResult QueryInterface(const MOXIID& iIID, void** oPointer) override {
    return hlm::internal::Tie_Query(this, TieMetaObject(), 1, iIID, oPointer);
  }
  std::uint32_t AddRef() override { return hlm::internal::Tie_AddRef(mState.mImplementation, Kind(), mState.mCount); }
  std::uint32_t Release() override {
    int lastGone = 0;
    const std::uint32_t left = hlm::internal::Tie_Release(lastGone, mState, Kind());
    if (lastGone) delete this;
    return left;
  }
  using TieInterface::QueryInterface;
  ~MOXTie() override { hlm::internal::Tie_Destruct(mState, Kind()); }
  MOXMetaClass* GetMetaObject() const override { return TieMetaObject(); }

  static MOXMetaClass* TieMetaObject() {
    return MOXMetaObjectOnFirstUse(sMetaObject, [] {
      // The guard is held here; it is recursive, so the implementation's metaclass may be made now.
      return hlm::internal::Tie_InitMetaObject(
          TieInterface::InterfaceId(), ConcreteTie::kInterfaceName,
          hlm::internal::fct_RetrieveInterfaceMetaObject(TieInterface::InterfaceId(), ConcreteTie::kInterfaceName),
          TieImplementation::MetaObject(), TIE);
    });
  }

  // Tie creation function registered with the dictionary: a new tie over the implementation object,
  // or null when no memory could be had.
  static MOXBaseUnknown* Create(MOXBaseUnknown* iImplementation, MOXBaseUnknown* iSecond) {
    ConcreteTie* tie = new ConcreteTie();
    if (!tie) return nullptr;
    MOXMetaClass* implementationMeta = TieImplementation::MetaObject();
    hlm::internal::Tie_Construct(tie->mState, TieMetaObject(), iImplementation, implementationMeta->GetClassId(),
                                 implementationMeta->GetTypeOfClass(), sTieClassPointer, &CreateNothing, iSecond);
    return tie;
  }

 protected:
  MOXTie() noexcept = default;
  TieImplementation* Target() const noexcept { return static_cast<TieImplementation*>(mState.mImplementation); }

 private:
  // A tie class cannot make an instance of its implementation on its own.
  static MOXBaseUnknown* CreateNothing() { return nullptr; }
  static ENUMTypeOfClass Kind() { return TieMetaObject()->GetTypeOfClass(); }

  MOXTieState mState;
  static inline std::atomic<MOXMetaClass*> sMetaObject{nullptr};
  static inline void* sTieClassPointer = nullptr;
};

// Expanded over an interface's operation list inside the tie class: each operation is forwarded
// unchanged to the implementation object.
#define MOX_TIE_FORWARD(name, parameters, arguments) \
  MOXResult name parameters override { return this->Target()->name arguments; }
