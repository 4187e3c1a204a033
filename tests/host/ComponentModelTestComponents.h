/*
 * Provides a counter component, a tie that shows the counter's value through MOXITestNamed, and
 * the registration that makes both known. A cast from the counter to MOXITestNamed finds the tie's
 * Create in the dictionary; the tie is bound to the counter and reads the value from it, holding
 * none itself. No tie is registered here for MOXITestMissing, which leaves an interface the
 * counter does not offer. MOXRegisterTestComponents has to run before a test creates or casts
 * these components by way of the dictionary.
 */
#pragma once
// Small components for the component-model tests: a counter implemented directly, and a tie that
// gives it a second interface through the dictionary, written the way a module writes its ties.
#include <atomic>
#include <mutex>
#include "MOXDictionary.h"
#include "MOXImplementation.h"
#include "MOXMetaClass.h"
#include "MOXMetaObjectOnFirstUse.h"
#include "MOXTieSupport.h"

MOX_DEFINE_IID(IID_MOXITestCounter, 0x6a1e0c01, 0x1111, 0x4a2b, 0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07);
MOX_DEFINE_IID(IID_MOXITestNamed, 0x6a1e0c02, 0x2222, 0x4a2b, 0x80, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17);
MOX_DEFINE_IID(IID_MOXITestMissing, 0x6a1e0c03, 0x3333, 0x4a2b, 0x80, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27);

class MOXITestCounter : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXITestCounter)
  virtual int Next() = 0;
};
using MOXITestCounter_var = MOXVar<MOXITestCounter>;

class MOXITestNamed : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXITestNamed)
  virtual int CurrentValue() = 0;
};
using MOXITestNamed_var = MOXVar<MOXITestNamed>;

class MOXITestMissing : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXITestMissing)
};
using MOXITestMissing_var = MOXVar<MOXITestMissing>;

class MOXTestCounter : public MOXImplementation<MOXITestCounter> {
 public:
  // Gives the value after the step: the first call on a new counter returns 1, and Value then
  // gives 1 as well.
  int Next() override { return ++mValue; }
  int Value() const { return mValue; }
  MOXMetaClass* GetMetaObject() const override { return MetaObject(); }

  static MOXMetaClass* MetaObject() {
    // fct_RetrieveMetaObject makes a new metaclass at each call, so this slot is what keeps the
    // class to a single one.
    static std::atomic<MOXMetaClass*> slot{nullptr};
    return MOXMetaObjectOnFirstUse(slot, [] {
      return hlm::internal::fct_RetrieveMetaObject("MOXTestCounter", Implementation, MOXBaseUnknown::MetaObject(),
                                                   "MOXNull", "HostTests", sizeof(MOXTestCounter));
    });
  }
  static MOXBaseUnknown* Create() {
    auto* counter = new MOXTestCounter;
    return counter ? counter->AsBase() : nullptr;
  }
  // Fills the creation-function parameter of Tie_Construct and makes no object; the tie is handed
  // its implementation by its caller instead.
  static MOXBaseUnknown* CreateItself() { return nullptr; }

 private:
  int mValue = 0;
};

class TIEMOXITestNamedMOXTestCounter : public MOXITestNamed {
 public:
  MOXResult QueryInterface(const MOXIID& iIID, void** oPointer) override {
    return hlm::internal::Tie_Query(this, MetaObject(), 1, iIID, oPointer);
  }
  std::uint32_t AddRef() override {
    return hlm::internal::Tie_AddRef(mState.mImplementation, MetaObject()->GetTypeOfClass(), mState.mCount);
  }
  std::uint32_t Release() override {
    // Tie_Release reports through lastGone that the last reference went. The count is kept in a
    // local because the tie's members are gone after the delete, whose destructor hands the state
    // to Tie_Destruct.
    int lastGone = 0;
    const std::uint32_t left = hlm::internal::Tie_Release(lastGone, mState, MetaObject()->GetTypeOfClass());
    if (lastGone) delete this;
    return left;
  }
  ~TIEMOXITestNamedMOXTestCounter() override { hlm::internal::Tie_Destruct(mState, MetaObject()->GetTypeOfClass()); }
  MOXMetaClass* GetMetaObject() const override { return MetaObject(); }

  int CurrentValue() override {
    // Neither cast is checked at run time. They hold because the tie is registered for
    // MOXTestCounter alone; bound to another class, it would read memory that is no counter.
    return static_cast<MOXTestCounter*>(static_cast<MOXITestCounter*>(mState.mImplementation))->Value();
  }

  static MOXMetaClass* MetaObject() {
    static std::atomic<MOXMetaClass*> slot{nullptr};
    // The counter's metaclass may be made inside this call, while the object-model guard is
    // already held, so the guard has to let its holder in again.
    return MOXMetaObjectOnFirstUse(slot, [] {
      return hlm::internal::Tie_InitMetaObject(
          IID_MOXITestNamed, "MOXITestNamed",
          hlm::internal::fct_RetrieveInterfaceMetaObject(IID_MOXITestNamed, "MOXITestNamed"),
          MOXTestCounter::MetaObject(), TIE);
    });
  }
  static MOXBaseUnknown* Create(MOXBaseUnknown* iImplementation, MOXBaseUnknown* iSecond) {
    auto* tie = new TIEMOXITestNamedMOXTestCounter;
    if (!tie) return nullptr;
    // Static, so all ties of this class hand the same variable to Tie_Construct.
    static void* tieClassPointer = nullptr;
    hlm::internal::Tie_Construct(tie->mState, MetaObject(), iImplementation, MOXTestCounter::MetaObject()->GetClassId(),
                                 Implementation, tieClassPointer, &MOXTestCounter::CreateItself, iSecond);
    return tie;
  }

 private:
  MOXTieState mState;
};

// A component whose creation function always yields nothing.
inline MOXBaseUnknown* MOXTestCreateNothing() { return nullptr; }

// Registers the test components once per process, as a module's start-up would.
inline void MOXRegisterTestComponents() {
  // The fixture calls this before each test, and a second registration would repeat the entries. A
  // thread that arrives during the first call waits until it is done.
  static std::once_flag once;
  std::call_once(once, [] {
    // Only the second interface needs an entry with a tie, as the counter implements
    // MOXITestCounter itself.
    MOXFillDictionary::Register(MOXTestCounter::MetaObject(),
                                hlm::internal::fct_RetrieveInterfaceMetaObject(IID_MOXITestNamed, "MOXITestNamed"),
                                &TIEMOXITestNamedMOXTestCounter::Create, nullptr, 1);
    MOXFillDictionary::RegisterFunctionCreation("MOXTestCounter", &MOXTestCounter::Create);
    // A name that is registered but yields null, which is a different case from a name that was
    // never registered.
    MOXFillDictionary::RegisterFunctionCreation("MOXTestNothing", &MOXTestCreateNothing);
  });
}
