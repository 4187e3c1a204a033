#include <string>
#include "MOXModuleLoader.h"
#include "MOXOMModule.h"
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

TEST(ModuleLoader, LoadsThePluginOnceFromTheModulePath) {
  std::string error;
  ASSERT_TRUE(MOXLoadModule("MOXDesignQualityResultModel", &error)) << error;
  EXPECT_TRUE(MOXLoadModule("MOXDesignQualityResultModel", &error)) << error;
  const std::string path = MOXModulePath("MOXDesignQualityResultModel");
  EXPECT_NE(path.find("libMOXDesignQualityResultModel.so"), std::string::npos) << path;
  using Marker = int (*)();
  const std::string markerName = "TARVONE_KFW2_INTERNAL_MOXDesignQualityResultModel";
  const std::string mangled = "_Z" + std::to_string(markerName.size()) + markerName + "v";
  auto marker = reinterpret_cast<Marker>(MOXModuleSymbol("MOXDesignQualityResultModel", mangled.c_str()));
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker(), 1);
  EXPECT_EQ(MOXModuleSymbol("MOXDesignQualityResultModel", "NoSuchSymbol"), nullptr);
}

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
  static const MOXRegistrationFunction table[] = {&Registration<0>, nullptr, &Registration<1>, &Registration<2>};
  const MOXOMModule module(MOXOMModuleInfo{"MOXTestModule", std::begin(table), std::end(table)});
  EXPECT_STREQ(module.GetName(), "MOXTestModule");
  EXPECT_EQ(gCalls[0], 1);
  EXPECT_EQ(gCalls[1], 2);
  EXPECT_EQ(gCalls[2], 3);
  EXPECT_EQ(gOrder, 3);
}

}  // namespace
