#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "MOXHostExport.h"
#include "MOXIID.h"
#include "MOXResult.h"

class MOXMetaClass;

// The root of every component. Objects are reference counted: a new object holds one reference,
// owned by its creator; the last Release destroys it.
//
// The base QueryInterface answers IID_MOXBaseUnknown with the object itself and any other id with
// a tie made by the tie creation function registered for the object's class (or one of its base
// classes) and that interface.
class MOXHOST_API MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXBaseUnknown)

  MOXBaseUnknown() noexcept = default;
  MOXBaseUnknown(const MOXBaseUnknown&) = delete;
  MOXBaseUnknown& operator=(const MOXBaseUnknown&) = delete;

  virtual MOXResult QueryInterface(const MOXIID& iIID, void** oPointer);
  virtual std::uint32_t AddRef();
  virtual std::uint32_t Release();
  virtual MOXResult GetTypeInfoCount(unsigned int* oCount);
  virtual MOXResult GetTypeInfo(unsigned int iIndex, unsigned long iLocale, void** oInfo);
  virtual MOXResult GetIDsOfNames(const MOXIID& iIID, char** iNames, unsigned int iCount, unsigned long iLocale, long* oIds);
  virtual MOXResult Invoke(long iId, const MOXIID& iIID, unsigned long iLocale, unsigned short iFlags, void* ioParams,
                           void* oResult, void* oException, unsigned int* oArgError);
  virtual MOXResult QueryInterface(const char* iInterfaceName, void** oPointer);
  virtual ~MOXBaseUnknown();
  virtual MOXMetaClass* GetMetaObject() const;
  virtual const char* IsA() const;
  virtual int IsAKindOf(const char* iClassName) const;
  virtual MOXBaseUnknown* GetImpl(int iFlag = 0) const;
  virtual int IsNull() const;
  virtual int IsEqual(MOXBaseUnknown* iOther) const;
  virtual MOXResult ChangeComponentState(int iFrom, int iTo, const void* iData);

  // Components are allocated here; it yields null when memory cannot be had, or when a test has
  // asked for the next allocations to fail (MOXHostFaults).
  static void* operator new(std::size_t iSize) noexcept;
  static void operator delete(void* iPointer) noexcept;

  static MOXMetaClass* MetaObject();

  // Number of live components in the process (for leak checks in tests).
  static std::int64_t LiveObjectCount() noexcept;

 protected:
  // For a class whose objects take their memory elsewhere (an operator new and delete of its own):
  // counts one of them made (+1) or gone (-1) among the live components.
  static void CountLive(int iChange) noexcept;

  std::atomic<std::uint32_t> mRefCount{1};
};

// True when both pointers designate the same object (identity through IID_MOXBaseUnknown),
// or both are null.
MOXHOST_API bool equal_to(MOXBaseUnknown* iA, MOXBaseUnknown* iB);
