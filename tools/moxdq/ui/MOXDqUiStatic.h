#pragma once
#include <string_view>

// The dashboard's static files: its one style sheet and its one script, served from its own origin
// (its content security policy allows no inline style or script, and nothing from elsewhere).
namespace MOXDqUiStatic {

std::string_view Style();
std::string_view Script();

}  // namespace MOXDqUiStatic
