// Links the plugin's exported classes from the installed headers and library: the marker, a tie
// made over an implementation object of its own, and the result class called directly.
#include <cstdio>
#include "MOXDesignQualityResult.h"
#include "MOXDesignQualityResultModelEntryPoints.h"
#include "MOXIDesignQualityResult.h"

int main() {
  if (TARVONE_KFW2_INTERNAL_MOXDesignQualityResultModel() != 1) return 1;
  auto result = MOXVar<MOXDesignQualityResult>::Adopt(new MOXDesignQualityResult());
  result->SetName(MOXUnicodeString("installed"));

  auto tie = MOXBaseUnknown_var::Adopt(CreateTIEMOXIDesignQualityResultMOXDesignQualityResult(result.get(), nullptr));
  void* raw = nullptr;
  if (!tie || MOXFailed(tie->QueryInterface(IID_MOXIDesignQualityResult, &raw)) || !raw) {
    std::fputs("the tie does not answer MOXIDesignQualityResult\n", stderr);
    return 1;
  }
  auto viaInterface = MOXIDesignQualityResult_var::Adopt(static_cast<MOXIDesignQualityResult*>(raw));
  MOXUnicodeString name;
  viaInterface->GetName(name);
  if (!(name == "installed")) return 1;
  std::puts("ok");
  return 0;
}
