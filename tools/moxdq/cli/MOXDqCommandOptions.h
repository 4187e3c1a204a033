#pragma once
#include <string>

namespace CLI {
class App;
class Validator;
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

// Where a command that serves on this machine listens: --host (its names and help are the command's
// own) and --port.
struct Listen {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: the system picks a free one
};
void DeclareListen(CLI::App& ioCommand, Listen& oListen, const std::string& iHostNames, const std::string& iHostHelp);

// Numbers as people write them in a pipeline's settings: decimal digits, for a decimal number with
// one point between them. What a program's own parser would also take (0x50, 1e2, nan, inf, a sign)
// is refused, as a number not meant.
CLI::Validator DecimalNumber();
CLI::Validator WholeNumber();

}  // namespace MOXDqCommandOptions
