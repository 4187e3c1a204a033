/*
 * Runs the view's walk and lookup through the inline versions, so its header needs no simdjson.
 */
#include "MOXJsonObjectView.h"

#include <cstring>

#include "MOXJsonObjectViewWalk.h"

MOXResult MOXJsonObjectView::VisitMembers(MemberVisit iVisit, void* iContext) const {
  // The lambda restores iContext; false from iVisit ends the walk.
  return MOXJsonObjectViewWalk::VisitMembers(
      *this, [&](std::string_view iName, const MOXJsonObjectView* iValue) { return iVisit(iContext, iName, iValue); });
}

bool MOXJsonObjectView::GetString(std::string_view iName, std::string_view& oText) const {
  return MOXJsonObjectViewWalk::GetString(*this, iName, oText);
}
