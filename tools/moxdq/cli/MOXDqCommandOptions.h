#pragma once
#include <string>

namespace CLI {
class App;
}

// Options that several commands declare alike.
namespace MOXDqCommandOptions {

// How objects are named on the command line, for option help.
inline constexpr const char* kObjectHelp = "a physical id or a PLM_ExternalID of the session";

// A stored result: RESULT and --revision.
struct Result {
  std::string name;
  std::string revision = "A";
};
void DeclareResult(CLI::App& ioCommand, Result& oResult);

// --on OBJECT: the object a result is attached to, where it is fetched from.
void DeclareAttachedTo(CLI::App& ioCommand, std::string& oObject);

}  // namespace MOXDqCommandOptions
