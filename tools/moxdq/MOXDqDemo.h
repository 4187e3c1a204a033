#pragma once
#include <iosfwd>
#include <string>
#include "MOXDqOptions.h"

class MOXDqCommands;

// demo: the whole story with the example session and result content, each step under a heading with
// the command that does the same. It deletes the result it made, and when the embedded server's
// database did not exist before, it removes the database (and its folder) again.
class MOXDqDemo {
 public:
  MOXDqDemo(const MOXDqOptions& iOptions, std::ostream& oOut) : mOptions(iOptions), mOut(oOut) {}
  int Run();

 private:
  void Heading(int iStep, const std::string& iWhat, const std::string& iCommand);
  void Story(MOXDqCommands& ioCommands);

  const MOXDqOptions& mOptions;
  std::ostream& mOut;
};
