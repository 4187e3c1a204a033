// The exported classes, constructed and asked directly by code that links the plugin.
#include <functional>
#include <string>
#include <vector>
#include "MOXDesignQualityResult.h"
#include "MOXDesignQualityResultTrace.h"
#include "MOXDesignQualityResultWebserviceUtilities.h"
#include "MOXTestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using ResultHandle = MOXVar<MOXDesignQualityResult>;

// One way to make a result, with the number of trace lines it must write. The count is kept per
// constructor because it differs: the form with two texts accounts for two lines, the form that
// also takes a context for one.
struct ConstructorCase {
  const char* name;
  std::function<MOXDesignQualityResult*()> construct;
  int constructorLines;
};

const ConstructorCase kConstructors[] = {
    {"Default", [] { return new MOXDesignQualityResult(); }, 1},
    {"TwoTexts", [] { return new MOXDesignQualityResult(MOXUnicodeString("A"), MOXUnicodeString("B")); }, 2},
    {"ContextAndTwoTexts",
     [] { return new MOXDesignQualityResult(MOXBaseUnknown_var(), MOXUnicodeString("A"), MOXUnicodeString("B")); }, 1},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConstructorCase for a failing case to be shown by its name.
void PrintTo(const ConstructorCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class ExportedResultConstructor : public ::testing::TestWithParam<ConstructorCase> {
 protected:
  // Built with the fixture, before the test body runs, so it is already collecting when the
  // constructor under test writes.
  MOXPluginTrace mTrace;
};

}  // namespace

TEST_P(ExportedResultConstructor, WritesItsConstructorLinesAndNothingElse) {
  const ResultHandle result = ResultHandle::Adopt(GetParam().construct());
  ASSERT_TRUE(result);
  // Lines(n, text) is the vector's fill constructor: for TwoTexts it gives two equal strings. The
  // whole list is compared while the result is still alive, so one extra line fails the test and
  // destruction plays no part.
  EXPECT_EQ(mTrace.Lines(), Lines(GetParam().constructorLines, "[D] MOXDesignQualityResult - constructor"));
}

INSTANTIATE_TEST_SUITE_P(EveryConstructor, ExportedResultConstructor, ::testing::ValuesIn(kConstructors),
                         [](const auto& iInfo) { return std::string(iInfo.param.name); });

TEST(ExportedResult, TakesTheWeakReferenceAndTheContentFromItsConstructor) {
  // Taken before the test makes an object. The inner block releases its handles before the second
  // count, so a surplus reference to the result or its context shows up as a difference.
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  {
    const auto context = MOXBaseUnknown_var::Adopt(new MOXDesignQualityResult());
    const auto result =
        ResultHandle::Adopt(new MOXDesignQualityResult(context, MOXUnicodeString("A"), MOXUnicodeString("B")));
    MOXUnicodeString weakRef, content;
    MOXBaseUnknown_var readContext;
    result->GetPLMProfileWeakRef(weakRef);
    result->GetDesignQualityResultContent(content);
    result->GetContext(readContext);
    EXPECT_EQ(weakRef, "A");
    EXPECT_EQ(content, "B");
    EXPECT_TRUE(equal_to(readContext, context));

    // Starts with a text so that the check proves GetName wrote an empty name instead of leaving
    // its argument alone.
    MOXUnicodeString name("unread");
    result->GetName(name);
    EXPECT_TRUE(name.IsEmpty());
  }
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

TEST(ExportedResult, HasANullContextWhenMadeFromTwoTexts) {
  const auto result = ResultHandle::Adopt(new MOXDesignQualityResult(MOXUnicodeString("A"), MOXUnicodeString("B")));
  // Starts out holding an object, so a GetContext that left its argument untouched would fail the
  // check below.
  MOXBaseUnknown_var context = MOXBaseUnknown_var::Adopt(new MOXDesignQualityResult());
  result->GetContext(context);
  EXPECT_FALSE(context);
}

// A directly made result still hands out its interface through the registered tie.
TEST(ExportedResult, OffersItsInterfaceThroughTheTie) {
  const auto result = ResultHandle::Adopt(new MOXDesignQualityResult());
  const MOXIDesignQualityResult_var viaInterface(static_cast<MOXBaseUnknown*>(result.get()));
  ASSERT_TRUE(viaInterface);
  EXPECT_STREQ(viaInterface->GetMetaObject()->GetClassName(), "TIEMOXIDesignQualityResultMOXDesignQualityResult");
  // Written through the interface and read from the implementation object, which shows that the
  // tie forwards to this object and keeps no name of its own.
  viaInterface->SetName(MOXUnicodeString("through the tie"));
  MOXUnicodeString name;
  result->GetName(name);
  EXPECT_EQ(name, "through the tie");
}

TEST(ExportedTraceChannel, IsOpenUnderItsNameWithItsDescription) {
  ASSERT_NE(MOXDesignQualityResultTrace, nullptr);
  EXPECT_STREQ(MOXDesignQualityResultTrace->GetName(), "MOXDesignQualityResultTrace");
  EXPECT_STREQ(MOXDesignQualityResultTrace->GetDescription(), "Traces  for  Design quality result");
}

// Class operations of both exported classes, each answered from the class's one metaclass.
template <class Class>
class ExportedClassOperations : public ::testing::Test {};

// googletest calls GetName with each type and its index and puts the text into the suite name, so
// a failure shows the class name where the bare index would stand.
struct ExportedClassNames {
  template <class Class>
  static std::string GetName(int) {
    return Class::ClassName();
  }
};

using ExportedClasses = ::testing::Types<MOXDesignQualityResult, MOXDesignQualityResultWebserviceUtilities>;
TYPED_TEST_SUITE(ExportedClassOperations, ExportedClasses, ExportedClassNames);

TYPED_TEST(ExportedClassOperations, ComeFromOneMetaclassMadeWithTheLibrarysValues) {
  MOXMetaClass* meta = TypeParam::MetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(TypeParam::MetaObject(), meta);
  EXPECT_EQ(MOXMetaClass::Find(meta->GetClassName()), meta);
  // Counted after several MetaObject calls, so a metaclass made anew on a later call would raise
  // it above one.
  EXPECT_EQ(hlm::internal::MetaObjectCreationCount(meta->GetClassName()), 1);
  EXPECT_STREQ(TypeParam::ClassName(), meta->GetClassName());
  EXPECT_EQ(TypeParam::ClassId(), meta->GetClassId());
  EXPECT_EQ(meta->GetTypeOfClass(), Implementation);
  EXPECT_EQ(meta->GetBaseMetaClass(), MOXBaseUnknown::MetaObject());
  EXPECT_STREQ(meta->GetFurtherName(), "MOXNull");
  EXPECT_STREQ(meta->GetFramework(), "KnowHowPLMPersistency");
  EXPECT_EQ(meta->GetInstanceSize(), sizeof(TypeParam));

  const auto object = MOXVar<TypeParam>::Adopt(new TypeParam());
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetMetaObject(), meta);
  EXPECT_STREQ(object->IsA(), TypeParam::ClassName());
  EXPECT_NE(object->IsAKindOf(TypeParam::ClassName()), 0);
  EXPECT_NE(object->IsAKindOf("MOXBaseUnknown"), 0);
  // The negative case: without it, an IsAKindOf that answered yes to every name would pass.
  EXPECT_EQ(object->IsAKindOf("MOXDesignQualityResultServices"), 0);
}

TYPED_TEST(ExportedClassOperations, CannotCreateItself) {
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  MOXPluginTrace trace;
  EXPECT_EQ(TypeParam::CreateItself(), nullptr);
  // A result constructor writes a trace line, so for that class an empty trace also rules out an
  // object that was made and then discarded, which the live count alone would miss.
  EXPECT_TRUE(trace.Lines().empty());
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

// The typed tests compare ClassName only with the metaclass, and a rename could change both
// together; the literals here pin the names themselves.
TEST(ExportedClassNamesOfTheLibrary, AreThoseTheHostKnowsThemBy) {
  EXPECT_STREQ(MOXDesignQualityResult::ClassName(), "MOXDesignQualityResult");
  EXPECT_STREQ(MOXDesignQualityResultWebserviceUtilities::ClassName(), "MOXDesignQualityResultWebserviceUtilities");
}
