/*
 * Checks how a module is found by name along MOX_MODULE_PATH and next to the host library, what is
 * reported when it does not load, and how an OM module runs its registration table. The search
 * tests fill scratch folders with links or text files named like modules and point the variable at
 * them. The variable stays set after a test while its folder is removed, so a test that needs a
 * certain path sets its own.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "MOXModuleLoader.h"
#include "MOXOMModule.h"
#include "MOXTestScratch.h"
#include "MOXTestSupport.h"

namespace {

TEST(ModuleLoader, MissingModuleFailsWithTheLoadersMessage) {
  std::string error;
  EXPECT_FALSE(MOXLoadModule("MOXNoSuchModuleAnywhere", &error));
  EXPECT_NE(error.find("libMOXNoSuchModuleAnywhere.so"), std::string::npos) << error;
  EXPECT_EQ(MOXModuleSymbol("MOXNoSuchModuleAnywhere", "anything"), nullptr);
  EXPECT_EQ(MOXModulePath("MOXNoSuchModuleAnywhere"), "");
  EXPECT_FALSE(MOXLoadModule("MOXNoSuchModuleAnywhere"));
}

TEST(ModuleLoader, NamesThatPointElsewhereAreRefused) {
  for (const char* name : {"", "../lib/MOXDesignQualityResultModel", "/tmp/x", static_cast<const char*>(nullptr)}) {
    std::string error;
    EXPECT_FALSE(MOXLoadModule(name, &error)) << (name ? name : "(null)");
    EXPECT_FALSE(error.empty());
  }
}

// A scratch folder of module files for one test, removed afterwards.
class ModuleFolder {
 public:
  std::string Path() const { return mFolder.Path().string(); }
  // A module file that is really the host library, which every test program has loaded.
  void AddGoodModule(const char* iName) {
    const std::string file = Path() + "/lib" + iName + ".so";
    // The link leads to a library already in the process, so loading it gives the same copy and
    // its symbols have the addresses this program sees.
    ASSERT_EQ(symlink(MOX_LIBRARY_DIR "/libMOXHost.so", file.c_str()), 0) << file;
  }
  void AddBrokenModule(const char* iName) {
    const std::string file = Path() + "/lib" + iName + ".so";
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr) << file;
    std::fputs("not a shared object\n", out);
    std::fclose(out);
  }

 private:
  MOXTestScratch mFolder{"mox-modules"};
};

TEST(ModuleLoader, FindsTheModuleAlongTheModulePathAndLoadsItOnce) {
  ModuleFolder empty, folder;
  folder.AddGoodModule("MOXTestGoodModule");
  // Two empty entries, a folder that does not exist and one without the module come first; the
  // search must pass over them all.
  const std::string searchPath = "::/nonexistent-folder:" + empty.Path() + ":" + folder.Path();
  setenv("MOX_MODULE_PATH", searchPath.c_str(), 1);
  std::string error;
  ASSERT_TRUE(MOXLoadModule("MOXTestGoodModule", &error)) << error;
  EXPECT_TRUE(MOXLoadModule("MOXTestGoodModule", &error)) << error;
  // The mangled name of MOXResultMeaning(int): 16 is the length of the name and i stands for int.
  // A change of either needs this text changed too.
  EXPECT_EQ(MOXModuleSymbol("MOXTestGoodModule", "_Z16MOXResultMeaningi"),
            reinterpret_cast<void*>(&MOXResultMeaning));
  EXPECT_EQ(MOXModuleSymbol("MOXTestGoodModule", "NoSuchSymbol"), nullptr);
  EXPECT_EQ(MOXModuleSymbol("MOXTestGoodModule", nullptr), nullptr);
  // The path names the library really loaded, not the link it was found by.
  EXPECT_NE(MOXModulePath("MOXTestGoodModule").find("libMOXHost"), std::string::npos);
}

TEST(ModuleLoader, LooksNextToTheHostLibraryWhenTheModulePathHasNoGoodFile) {
  ModuleFolder folder;
  // The first candidate exists but cannot be loaded, so the search has to go on after a failed
  // load, not only after a missing file.
  folder.AddBrokenModule("MOXHost");
  setenv("MOX_MODULE_PATH", folder.Path().c_str(), 1);
  std::string error;
  EXPECT_TRUE(MOXLoadModule("MOXHost", &error)) << error;
  EXPECT_EQ(MOXModuleSymbol("MOXHost", "_Z16MOXResultMeaningi"), reinterpret_cast<void*>(&MOXResultMeaning));
}

TEST(ModuleLoader, AFileThatDoesNotLoadIsReportedByItsPath) {
  ModuleFolder folder;
  folder.AddBrokenModule("MOXTestBrokenModule");
  setenv("MOX_MODULE_PATH", folder.Path().c_str(), 1);
  std::string error;
  EXPECT_FALSE(MOXLoadModule("MOXTestBrokenModule", &error));
  EXPECT_NE(error.find(folder.Path() + "/libMOXTestBrokenModule.so"), std::string::npos) << error;
  EXPECT_EQ(MOXModuleSymbol("MOXTestBrokenModule", "_Z16MOXResultMeaningi"), nullptr);
}

// gCalls[N] holds the position at which Registration<N> last ran, counted from 1 by gOrder.
int gCalls[3];
int gOrder = 0;
MOXOMModule& Other() {
  static MOXOMModule other(MOXOMModuleInfo{"MOXOther", nullptr, nullptr});
  return other;
}
template <int N>
MOXOMModule& Registration() {
  gCalls[N] = ++gOrder;
  return Other();
}

TEST(OMModule, RunsTheRegistrationFunctionsOnceInTableOrder) {
  // The null entry must be skipped without ending the walk. A second run of the table would take
  // gOrder from 3 to 6.
  static const MOXRegistrationFunction table[] = {&Registration<0>, nullptr, &Registration<1>, &Registration<2>};
  const MOXOMModule module(MOXOMModuleInfo{"MOXTestModule", std::begin(table), std::end(table)});
  EXPECT_STREQ(module.GetName(), "MOXTestModule");
  EXPECT_EQ(gCalls[0], 1);
  EXPECT_EQ(gCalls[1], 2);
  EXPECT_EQ(gCalls[2], 3);
  EXPECT_EQ(gOrder, 3);
}

}  // namespace
