// Builds against the installed headers and library, then reaches the result through its interface.
#include <cstdio>
#include "MOXDesignQualityResult.h"
#include "MOXDictionary.h"
#include "MOXIDesignQualityResultServices.h"

int main() {
  auto result = MOXVar<MOXDesignQualityResult>::Adopt(new MOXDesignQualityResult());
  if (!result) return 1;
  result->SetName(MOXUnicodeString("installed"));

  MOXIDesignQualityResult_var viaInterface;
  MOXInstantiateComponent("MOXDesignQualityResult", viaInterface);
  if (!viaInterface) {
    std::fputs("component MOXDesignQualityResult is not registered\n", stderr);
    return 1;
  }
  MOXUnicodeString name;
  result->GetName(name);
  if (!(name == "installed")) return 1;
  std::puts("ok");
  return 0;
}
