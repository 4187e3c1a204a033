// A host program that loads the plugin at run time, makes its components by name and calls them
// through handles, as a CAD/PLM host does.
//
//   mox_example_host                 the result component alone, no server needed
//   mox_example_host URL [CONTEXT]   also creates a result on the authoring server at URL and
//                                    deletes it again (CONTEXT: role.organization.space)
#include <cstdio>
#include <string>

#include "HLMSysTSGetArg.h"                 // HLMSysTSSetArg: the host arguments the plugin reads
#include "MOXAdpPublicSecurityServices.h"   // the security context sent with every request
#include "MOXBaseUnknown.h"
#include "MOXDictionary.h"                  // MOXInstantiateComponent: components made by name
#include "MOXIDesignQualityResult.h"
#include "MOXIDesignQualityResultServices.h"
#include "MOXModuleLoader.h"                // MOXLoadModule
#include "MOXResult.h"
#include "MOXUnicodeString.h"

namespace {

int Fail(const char* iWhat, MOXResult iCode) {
  std::fprintf(stderr, "mox_example_host: %s (result 0x%08X)\n", iWhat, static_cast<unsigned>(iCode));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The plugin is found in MOX_MODULE_PATH, else next to the host library (the installed lib folder).
  std::string error;
  if (!MOXLoadModule("MOXDesignQualityResultModel", &error)) {
    std::fprintf(stderr, "mox_example_host: cannot load the plugin: %s\n", error.c_str());
    return 1;
  }

  // A result component, made by name; the handle holds one reference and releases it when it goes.
  MOXIDesignQualityResult_var result;
  MOXResult rc = MOXInstantiateComponent("MOXDesignQualityResult", result);
  if (MOXFailed(rc) || !result) return Fail("cannot make a MOXDesignQualityResult", rc);
  result->SetTitle(MOXUnicodeString("Gearbox release check"));
  MOXUnicodeString title;
  result->GetTitle(title);
  std::printf("made %s titled \"%s\"\n", "MOXDesignQualityResult", title.ConvertToChar());

  // The handle designates the tie that exposes the interface, not the implementation object. Only
  // QueryInterface(IID_MOXBaseUnknown) reaches the object behind it (what a host compares for identity).
  void* raw = nullptr;
  rc = result->QueryInterface(IID_MOXBaseUnknown, &raw);
  if (MOXFailed(rc) || !raw) return Fail("the result does not answer IID_MOXBaseUnknown", rc);
  MOXBaseUnknown_var implementation = MOXBaseUnknown_var::Adopt(static_cast<MOXBaseUnknown*>(raw));
  std::printf("the object behind the handle is a %s\n", implementation->IsA());

  MOXIDesignQualityResultServices_var services;
  rc = MOXInstantiateComponent("MOXDesignQualityResultServices", services);
  if (MOXFailed(rc) || !services) return Fail("cannot make MOXDesignQualityResultServices", rc);
  if (argc < 2) return 0;

  // The plugin appends /kpi/designquality/authoring to the Url host argument.
  HLMSysTSSetArg("Url", argv[1]);
  MOXAdpPublicSecurityServices::SetSecurityContext(argc > 2 ? argv[2] : "Designer.Local.Quality");
  MOXUnicodeString newTitle("Gearbox release check");
  MOXIDesignQualityResult_var created;
  rc = services->CreateDesignQualityResult(newTitle, "", "{\"elements\":{}}", created);
  if (MOXFailed(rc) || !created) return Fail("cannot create a result on the server", rc);
  MOXUnicodeString name, revision;
  created->GetName(name);
  created->GetRevision(revision);
  std::printf("created result %s revision %s\n", name.ConvertToChar(), revision.ConvertToChar());
  rc = services->DeleteDesignQualityResult(created);
  if (MOXFailed(rc)) return Fail("cannot delete the result again", rc);
  std::printf("deleted it again\n");
  return 0;
}
