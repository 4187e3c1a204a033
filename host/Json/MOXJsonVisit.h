#pragma once
#include <string_view>
#include <type_traits>

// A member visit of any callable, called through a plain function pointer: one walk, compiled once
// in the host library, serves every visit. iContext is the address of the callable.
template <class Value, class Visit>
bool MOXJsonCallVisit(void* iContext, std::string_view iName, const Value* iValue) {
  return static_cast<bool>((*static_cast<std::remove_reference_t<Visit>*>(iContext))(iName, iValue));
}

template <class Visit>
void* MOXJsonVisitContext(Visit& iVisit) noexcept {
  return const_cast<void*>(static_cast<const void*>(&iVisit));
}
