// The plugin's dynamic symbol table holds what other modules need from it, and nothing else of its own.
#include <cxxabi.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include "MOXChildProcess.h"
#include "MOXMetaClass.h"
#include "MOXModuleLoader.h"
#include "MOXPluginModule.h"
#include "MOXTestSupport.h"

namespace {

// Lists the dynamic symbols that the built plugin defines and holds them against the names other
// modules rely on. The fixture finds the loaded module's path, runs nm on it and keeps a map from
// readable to mangled name. Two tests use the readable side, one for names that must be there and
// one for names that must not. The other two take the mangled side to look up functions in the
// loaded module and call them.
std::string Demangled(const std::string& iName) {
  int status = 0;
  // With no output buffer given, __cxa_demangle returns memory from malloc, so it must be released
  // with free, not delete.
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(iName.c_str(), nullptr, nullptr, &status),
                                                   &std::free);
  // Names that are not mangled, such as plain global variables, make the demangler report an error
  // and are kept as they stand.
  return status == 0 && text ? std::string(text.get()) : iName;
}

// Defined dynamic symbols of a shared object, demangled name to mangled name, read with nm.
std::map<std::string, std::string> DefinedDynamicSymbols(const std::string& iPath) {
  std::map<std::string, std::string> symbols;
  // Each line of nm's output for a defined symbol reads address, type, name; lines that do not
  // yield three fields are skipped.
  std::istringstream lines(MOXChildProcess("nm", {"-D", "--defined-only", iPath}).Run().out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) {
      // Cuts a symbol version, so that name@@VERSION becomes name; with the suffix left on,
      // neither the demangling nor the later comparison would match.
      if (const auto at = name.find('@'); at != std::string::npos) name.erase(at);
      // Several mangled names can read the same, as the complete and base variants of one
      // constructor do. emplace keeps the first, so the map tells that a name is exported but not
      // how many variants are.
      symbols.emplace(Demangled(name), name);
    }
  }
  return symbols;
}

// Searching backwards from position 0 can match just at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& iText, const std::string& iPrefix) { return iText.rfind(iPrefix, 0) == 0; }

// The exported names that belong to no exported class.
const char* const kStandaloneExports[] = {
    "TIEMOXIDesignQualityResultMOXDesignQualityResult::MetaObject()",
    "TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices::MetaObject()",
    "CreateTIEMOXIDesignQualityResultMOXDesignQualityResult(MOXBaseUnknown*, MOXBaseUnknown*)",
    "CreateTIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices(MOXBaseUnknown*, MOXBaseUnknown*)",
    "MOXDesignQualityResultTrace",
    "TARVONE_KFW2_INTERNAL_MOXDesignQualityResultModel()",
    "IID_MOXIDesignQualityResult",
    "IID_MOXIDesignQualityResultServices",
};

// What other modules may see: the two exported classes (members, vtable, type information), the tie
// metaclasses and creation functions, the trace channel, the marker and the interface ids.
bool IsPartOfTheInterface(const std::string& iName) {
  for (const char* exportedClass : {"MOXDesignQualityResult", "MOXDesignQualityResultWebserviceUtilities"}) {
    const std::string name(exportedClass);
    // The "::" is part of the prefix because one class name begins the other: without it, anything
    // starting with MOXDesignQualityResult, such as MOXDesignQualityResultServices, would pass as
    // a member of the first class.
    if (StartsWith(iName, name + "::") || iName == "vtable for " + name || iName == "typeinfo for " + name ||
        iName == "typeinfo name for " + name)
      return true;
  }
  for (const char* name : kStandaloneExports)
    if (iName == name) return true;
  // Lets through interface ids beyond the two listed by name.
  return StartsWith(iName, "IID_");
}

class ExportedSymbols : public MOXPluginTest {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can count on a filled map.
  void SetUp() override {
    MOXPluginTest::SetUp();
    const std::string path = MOXModulePath(MOXPluginModule::kName);
    ASSERT_FALSE(path.empty());
    mSymbols = DefinedDynamicSymbols(path);
    // An empty map would let the test for unwanted names pass without looking at one.
    ASSERT_FALSE(mSymbols.empty()) << "nm found no symbols in " << path;
  }
  // Demangled name to mangled name: comparisons use the key, while looking a function up in the
  // module needs the value.
  std::map<std::string, std::string> mSymbols;
};

}  // namespace

// The texts must match the demangler's spelling to the letter, including "const&" after the type
// and the spaces between arguments. Non-fatal checks report all missing names in one run.
TEST_F(ExportedSymbols, IncludeEveryNameOtherModulesUse) {
  static const char* const kRequired[] = {
      "MOXDesignQualityResult::MOXDesignQualityResult()",
      "MOXDesignQualityResult::MOXDesignQualityResult(MOXUnicodeString const&, MOXUnicodeString const&)",
      "MOXDesignQualityResult::MOXDesignQualityResult(MOXVar<MOXBaseUnknown>, MOXUnicodeString const&, "
      "MOXUnicodeString const&)",
      "MOXDesignQualityResult::~MOXDesignQualityResult()",
      "MOXDesignQualityResult::MetaObject()",
      "MOXDesignQualityResult::CreateItself()",
      "vtable for MOXDesignQualityResult",
      "MOXDesignQualityResultWebserviceUtilities::MOXDesignQualityResultWebserviceUtilities()",
      "MOXDesignQualityResultWebserviceUtilities::~MOXDesignQualityResultWebserviceUtilities()",
      "MOXDesignQualityResultWebserviceUtilities::MetaObject()",
      "MOXDesignQualityResultWebserviceUtilities::CallWebservice(MOXDesignQualityResultWebserviceUtilities::RequestMode, "
      "MOXUnicodeString const&, MOXUnicodeString&)",
      "MOXDesignQualityResultWebserviceUtilities::CallWebservice(MOXUnicodeString const&, "
      "MOXDesignQualityResultWebserviceUtilities::RequestMode, MOXUnicodeString const&, MOXUnicodeString const&, "
      "MOXUnicodeString&)",
      "vtable for MOXDesignQualityResultWebserviceUtilities",
  };
  for (const char* name : kRequired) EXPECT_EQ(mSymbols.count(name), 1u) << name;
  // The same list serves as permission in IsPartOfTheInterface, so a name added there becomes
  // required as well as allowed.
  for (const char* name : kStandaloneExports) EXPECT_EQ(mSymbols.count(name), 1u) << name;
}

// The toolchain filter looks at the mangled name. C++ names of the library start with "_Z" there,
// so none of them slips through the "__" prefix.
TEST_F(ExportedSymbols, LeaveNothingElseOfTheLibraryVisible) {
  for (const auto& [name, mangled] : mSymbols) {
    // Names reserved to the toolchain (start-up and sanitizer run-time) are not the library's own.
    if (StartsWith(mangled, "__") || StartsWith(mangled, "_end") || StartsWith(mangled, "_edata") ||
        StartsWith(mangled, "_init") || StartsWith(mangled, "_fini"))
      continue;
    EXPECT_TRUE(IsPartOfTheInterface(name)) << "exported but not part of the interface: " << name;
  }
}

// The return type is not part of a plain function's mangled name, so finding the symbol says
// nothing about it; the cast to a function returning int and the expected 1 settle that.
TEST_F(ExportedSymbols, MarkTheLibraryAsAModuleOfTheHost) {
  const auto marker = mSymbols.find("TARVONE_KFW2_INTERNAL_MOXDesignQualityResultModel()");
  // Fatal, since the mangled name is read through this iterator below.
  ASSERT_NE(marker, mSymbols.end());
  using Marker = int (*)();
  const auto function =
      reinterpret_cast<Marker>(MOXModuleSymbol(MOXPluginModule::kName, marker->second.c_str()));
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function(), 1);
}

// Each exported function is called through a plain pointer, without an object. The class name
// shows that the symbol leads to the metaclass of its own tie and not to that of the other.
TEST_F(ExportedSymbols, ResolveTheTieMetaclassesToThoseOfTheTies) {
  struct TieCase {
    const char* symbol;
    const char* tieClass;
  };
  const TieCase cases[] = {
      {"TIEMOXIDesignQualityResultMOXDesignQualityResult::MetaObject()",
       "TIEMOXIDesignQualityResultMOXDesignQualityResult"},
      {"TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices::MetaObject()",
       "TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices"},
  };
  for (const TieCase& c : cases) {
    const auto entry = mSymbols.find(c.symbol);
    ASSERT_NE(entry, mSymbols.end()) << c.symbol;
    using MetaObject = MOXMetaClass* (*)();
    const auto function =
        reinterpret_cast<MetaObject>(MOXModuleSymbol(MOXPluginModule::kName, entry->second.c_str()));
    ASSERT_NE(function, nullptr) << c.symbol;
    MOXMetaClass* meta = function();
    ASSERT_NE(meta, nullptr) << c.symbol;
    EXPECT_STREQ(meta->GetClassName(), c.tieClass);
    // A second call must return the same pointer: the metaclass is one lasting object, not one
    // made per call.
    EXPECT_EQ(function(), meta) << c.symbol;
  }
}
