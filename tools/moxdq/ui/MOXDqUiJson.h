#pragma once
// The JSON twins of the dashboard's pages, written from the same models as their HTML. Members are
// only ever added.
#include <string>

#include "MOXDqUiPages.h"

namespace MOXDqUiJson {

std::string Overview(const MOXDqUiPages::Overview& iModel);
std::string Object(const MOXDqUiPages::ObjectPage& iModel);
std::string Result(const MOXDqUiPages::ResultPage& iModel);
std::string Compare(const MOXDqUiPages::ComparePage& iModel);
std::string Checks(const MOXDqUiPages::ChecksPage& iModel);
// {"error": iMessage}
std::string Problem(const std::string& iMessage);

}  // namespace MOXDqUiJson
