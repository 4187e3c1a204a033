#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>
#include "MOXBaseUnknown.h"
#include "MOXNullHandleError.h"

// The one handle template behind every `_var`. A handle holds one interface pointer or none (the
// null handle) and owns one reference on it.
//  - From a pointer or handle of T, or of a class derived from T: the same object, one more reference.
//  - From any other pointer or handle (the cast): the object is asked for T's interface id; the
//    handle is null when the object does not offer it.
//  - Calling through a null handle (operator->) raises the null-handle error.
template <class T>
class MOXVar {
 public:
  using element_type = T;

  MOXVar() noexcept = default;
  MOXVar(std::nullptr_t) noexcept {}

  template <class U>
    requires std::is_convertible_v<U*, T*>
  MOXVar(U* iPointer) noexcept : mPointer(iPointer) {
    if (mPointer) mPointer->AddRef();
  }

  template <class U>
    requires(!std::is_convertible_v<U*, T*> && std::is_base_of_v<MOXBaseUnknown, U>)
  explicit MOXVar(U* iPointer) noexcept {
    CastFrom(iPointer);
  }

  MOXVar(const MOXVar& iOther) noexcept : MOXVar(iOther.mPointer) {}
  MOXVar(MOXVar&& iOther) noexcept : mPointer(std::exchange(iOther.mPointer, nullptr)) {}

  template <class U>
    requires std::is_convertible_v<U*, T*>
  MOXVar(const MOXVar<U>& iOther) noexcept : MOXVar(iOther.get()) {}

  template <class U>
    requires(!std::is_convertible_v<U*, T*>)
  explicit MOXVar(const MOXVar<U>& iOther) noexcept {
    CastFrom(iOther.get());
  }

  ~MOXVar() { reset(); }

  MOXVar& operator=(const MOXVar& iOther) noexcept {
    MOXVar(iOther).swap(*this);
    return *this;
  }
  MOXVar& operator=(MOXVar&& iOther) noexcept {
    MOXVar(std::move(iOther)).swap(*this);
    return *this;
  }
  MOXVar& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // Takes over a reference that the caller owns (for instance one returned through an out pointer).
  static MOXVar Adopt(T* iPointer) noexcept {
    MOXVar handle;
    handle.mPointer = iPointer;
    return handle;
  }

  T* operator->() const {
    if (!mPointer) ThrowErrorNullVar(TypeName());
    return mPointer;
  }
  T& operator*() const { return *operator->(); }
  T* get() const noexcept { return mPointer; }
  operator T*() const noexcept { return mPointer; }
  bool operator!() const noexcept { return mPointer == nullptr; }
  explicit operator bool() const noexcept { return mPointer != nullptr; }

  void reset() noexcept {
    if (T* pointer = std::exchange(mPointer, nullptr)) pointer->Release();
  }
  T* Detach() noexcept { return std::exchange(mPointer, nullptr); }
  void swap(MOXVar& iOther) noexcept { std::swap(mPointer, iOther.mPointer); }

 private:
  static const char* TypeName() noexcept { return __PRETTY_FUNCTION__; }

  void CastFrom(MOXBaseUnknown* iPointer) noexcept {
    void* raw = nullptr;
    if (iPointer && MOXSucceeded(iPointer->QueryInterface(T::InterfaceId(), &raw))) mPointer = static_cast<T*>(raw);
  }

  T* mPointer = nullptr;
};

using MOXBaseUnknown_var = MOXVar<MOXBaseUnknown>;

// Identity of the objects behind two handles (both null counts as equal).
template <class A, class B>
bool equal_to(const MOXVar<A>& iA, const MOXVar<B>& iB) {
  return equal_to(static_cast<MOXBaseUnknown*>(iA.get()), static_cast<MOXBaseUnknown*>(iB.get()));
}
