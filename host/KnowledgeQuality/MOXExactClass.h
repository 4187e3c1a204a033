#pragma once
#include <type_traits>
#include <typeinfo>

// The object of exactly class C behind a pointer to one of its bases, or null for an object of any
// other class, a class derived from C included. One comparison of type ids and a step to the whole
// object, where a dynamic_cast walks the class graph (a class with several interfaces has several
// paths to its root).
template <class C, class B>
C* MOXExactClass(B* iPointer) noexcept {
  static_assert(std::is_polymorphic_v<B> && !std::is_const_v<B>);
  if (!iPointer || typeid(*iPointer) != typeid(C)) return nullptr;
  return static_cast<C*>(dynamic_cast<void*>(iPointer));
}
