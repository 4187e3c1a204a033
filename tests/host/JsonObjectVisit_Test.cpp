#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "MOXJsonObjectViewWalk.h"
#include "MOXOmxJson.h"
#include "MOXTestSupport.h"

namespace {

using namespace std::string_literals;

// What a visit saw of one member: its name, and the value's text or "-" when it is not an object.
using Seen = std::vector<std::pair<std::string, std::string>>;

// The count is compared after the member is recorded, so iStopAfter 2 gives two entries. A walk
// ended early by the callback still has to return MOX_S_OK.
Seen Visit(const MOXOmxJsonObject& iObject, std::size_t iStopAfter = SIZE_MAX) {
  Seen seen;
  EXPECT_MOXRC(iObject.VisitMembers([&](std::string_view iName, const MOXOmxJsonObject* iValue) {
    seen.emplace_back(std::string(iName), iValue ? iValue->ToString().UTF8() : "-");
    return seen.size() < iStopAfter;
  }),
               MOX_S_OK);
  return seen;
}

// What "list the names, then look each one up" gives for the same object.
Seen ListThenLookUp(const MOXOmxJsonObject& iObject) {
  MOXOmxOSet names;
  EXPECT_MOXRC(iObject.GetKeys(names), MOX_S_OK);
  Seen seen;
  for (const MOXUnicodeString& name : names) {
    MOXOmxJsonObject value;
    const bool isObject = MOXSucceeded(iObject.GetJsonObject(name, value));
    seen.emplace_back(name.UTF8(), isObject ? value.ToString().UTF8() : "-");
  }
  return seen;
}

// A refused text is recorded as a failure with the text itself, and the test goes on with whatever
// the object then holds.
MOXOmxJsonObject Loaded(const std::string& iText) {
  MOXOmxJsonObject object;
  EXPECT_MOXRC(object.LoadFromString(MOXOmxUTF8String(std::string_view(iText))), MOX_S_OK) << iText;
  return object;
}

// Member counts on both sides of the point where lookups switch from a scan to a hash index; every
// third name comes again later with another value, and every other value is not an object.
class JsonObjectVisitSizes : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Members, JsonObjectVisitSizes, ::testing::Values(2, 5, 8, 9, 40));

// For iCount 2 this gives {"k0":{"n":"0"},"k1":"s","k0":{"again":"x"}}. The repeats are all
// objects, so with larger counts k3 is first a string and later an object, and a reader that took
// the last occurrence would show it.
std::string MixedMembers(int iCount) {
  std::string text = "{";
  for (int i = 0; i < iCount; ++i) {
    if (i) text += ",";
    text += "\"k" + std::to_string(i) + "\":" + (i % 2 ? "\"s\"" : "{\"n\":\"" + std::to_string(i) + "\"}");
  }
  for (int i = 0; i < iCount; i += 3) text += ",\"k" + std::to_string(i) + "\":{\"again\":\"x\"}";
  return text + "}";
}

TEST_P(JsonObjectVisitSizes, VisitsWhatListingAndLookingUpGives) {
  const MOXOmxJsonObject object = Loaded(MixedMembers(GetParam()));
  const Seen seen = Visit(object);
  EXPECT_EQ(seen, ListThenLookUp(object));
  // The repeated names must not add entries: with 5 members the text holds 7 pairs, as k0 and k3
  // come twice, yet 5 are visited.
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(GetParam()));
  // The first occurrence of k0 counts, not the later one holding "again".
  EXPECT_EQ(seen[0], (std::pair<std::string, std::string>("k0", "{\"n\":\"0\"}")));
  EXPECT_EQ(seen[1].second, "-");
}

TEST_P(JsonObjectVisitSizes, VisitsBuiltMembersAsLookingUpGives) {
  // Putting into a loaded object keeps its members, object values included.
  MOXOmxJsonObject object = Loaded(MixedMembers(GetParam()));
  // The value is a string that merely looks like an object, so the visit must report it as "-". As
  // a new name it comes after the loaded ones.
  object.PutString("added", MOXUnicodeString("{}"));
  const Seen seen = Visit(object);
  EXPECT_EQ(seen, ListThenLookUp(object));
  EXPECT_EQ(seen.back(), (std::pair<std::string, std::string>("added", "-")));
}

TEST_P(JsonObjectVisitSizes, StopsWhenTheVisitSaysSo) {
  const MOXOmxJsonObject object = Loaded(MixedMembers(GetParam()));
  const Seen seen = Visit(object, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].first, "k1");
}

TEST(JsonObjectVisit, VisitsNothingInAnEmptyObject) {
  EXPECT_TRUE(Visit(MOXOmxJsonObject()).empty());
  EXPECT_TRUE(Visit(Loaded("{}")).empty());
}

TEST(JsonObjectVisit, KeepsACopiedValueAfterTheWalkAndTheParent) {
  std::vector<MOXOmxJsonObject> kept;
  {
    // The object lives only in this inner block, so the kept values are read after their parent is
    // gone.
    const MOXOmxJsonObject object = Loaded(R"({"a":{"v":"1"},"b":{"v":"2"},"c":{"v":"3"}})");
    object.VisitMembers([&](std::string_view, const MOXOmxJsonObject* iValue) {
      // Each of the three values is an object, so iValue can be dereferenced without a test. What
      // is kept is a copy of the object, not the pointer handed to the callback.
      kept.push_back(*iValue);
      return true;
    });
  }
  ASSERT_EQ(kept.size(), 3u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    MOXUnicodeString value;
    EXPECT_MOXRC(kept[i].GetString("v", value), MOX_S_OK);
    EXPECT_EQ(value.UTF8(), std::to_string(i + 1));
  }
}

TEST(JsonObjectVisit, DescendsIntoNestedObjectsDuringTheWalk) {
  const MOXOmxJsonObject object = Loaded(R"({"a":{"x":{"w":"1"},"y":{"w":"2"}},"b":{"z":{"w":"3"}}})");
  std::string path;
  // The inner walk runs while the outer one is still under way, so neither may disturb the other's
  // position. The values at both levels are objects, which is why the pointers are used without a
  // test.
  object.VisitMembers([&](std::string_view iName, const MOXOmxJsonObject* iValue) {
    iValue->VisitMembers([&](std::string_view iInner, const MOXOmxJsonObject* iCheck) {
      MOXUnicodeString weight;
      iCheck->GetString("w", weight);
      path += std::string(iName) + "/" + std::string(iInner) + "=" + weight.UTF8() + " ";
      return true;
    });
    return true;
  });
  EXPECT_EQ(path, "a/x=1 a/y=2 b/z=3 ");
}

// A view's walk, written as a visit of the objects writes it: the name, and the value's members
// (nested walks included) or "-" when it is not an object.
std::string ViewText(const MOXJsonObjectView& iView) {
  // Written by recursion, with a comma after each member: {"a":{"x":"1"}} becomes {a:{x:-,},}.
  // ObjectText must keep to the same form, since the two texts are compared directly.
  std::string text = "{";
  EXPECT_MOXRC(iView.VisitMembers([&](std::string_view iName, const MOXJsonObjectView* iValue) {
    text += std::string(iName) + ":" + (iValue ? ViewText(*iValue) : "-") + ",";
    return true;
  }),
               MOX_S_OK);
  return text + "}";
}

std::string ObjectText(const MOXOmxJsonObject& iObject) {
  std::string text = "{";
  iObject.VisitMembers([&](std::string_view iName, const MOXOmxJsonObject* iValue) {
    text += std::string(iName) + ":" + (iValue ? ObjectText(*iValue) : "-") + ",";
    return true;
  });
  return text + "}";
}

TEST_P(JsonObjectVisitSizes, ViewsSeeTheMembersTheObjectsSee) {
  // Nested at two levels, so that walks inside walks set their names aside apart.
  const std::string inner = MixedMembers(GetParam());
  // Both "a" and "c" come again with an empty object. The first occurrence must win at each level,
  // or the large inner text would be replaced by {}.
  const MOXOmxJsonObject object = Loaded("{\"a\":" + inner + ",\"b\":{\"c\":" + inner + ",\"c\":{}}," + "\"a\":{}}");
  EXPECT_EQ(ViewText(object.View()), ObjectText(object));
  EXPECT_EQ(ViewText(Loaded(inner).View()), ObjectText(Loaded(inner)));
}

TEST(JsonObjectVisit, AViewOfALargeObjectGivesEachNameWhereItFirstOccurs) {
  // Past the scan limit the walk sets names aside as it goes: repeats at either end and throughout.
  const auto names = [](std::initializer_list<const char*> iNames) {
    std::string text = "{";
    for (const char* name : iNames) text += (text.size() > 1 ? ",\"" : "\"") + std::string(name) + "\":{}";
    return text + "}";
  };
  const struct {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {names({"a", "a", "a", "a", "a", "a", "a", "a", "a", "a"}), {"a"}},
      {names({"a", "b", "c", "d", "e", "f", "g", "h", "i", "a"}), {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
      {names({"a", "b", "c", "d", "e", "f", "g", "h", "i", "i"}), {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
      {names({"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}), {"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}},
      {names({"a", "b", "a", "b", "a", "b", "a", "b", "c", "c"}), {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> seen;
    Loaded(c.text).View().VisitMembers([&](std::string_view iName, const MOXJsonObjectView* iValue) {
      seen.emplace_back(iName);
      return iValue != nullptr;
    });
    EXPECT_EQ(seen, c.expected) << c.text;
  }
}

TEST_P(JsonObjectVisitSizes, AViewStopsWhenTheVisitSaysSo) {
  std::vector<std::string> names;
  // The loaded temporary lasts until the end of this whole statement, so the view has its document
  // during the walk. The names are copied into strings because they are read after that.
  Loaded(MixedMembers(GetParam())).View().VisitMembers([&](std::string_view iName, const MOXJsonObjectView*) {
    names.emplace_back(iName);
    return names.size() < 2;
  });
  EXPECT_EQ(names, (std::vector<std::string>{"k0", "k1"}));
}

TEST_P(JsonObjectVisitSizes, AViewReadsTheStringTheObjectReads) {
  // "num" is a number first and a string later. As the first occurrence counts, "num" is not a
  // string for the object, and the view must agree instead of finding "late".
  std::string text = "{\"num\":1,\"obj\":{},\"none\":null";
  for (int i = 0; i < GetParam(); ++i) text += ",\"s" + std::to_string(i) + "\":\"v" + std::to_string(i) + "\"";
  text += ",\"s0\":\"again\",\"esc\":\"a\\\"\\u00e9\",\"num\":\"late\"}";
  const MOXOmxJsonObject object = Loaded(text);
  // Besides plain strings, this asks for an escaped text, values of other kinds, a name that is
  // absent, an empty name, and "s", which is only the beginning of existing names.
  for (const std::string name : {"s0", "s1", "esc", "num", "obj", "none", "missing", "", "s"}) {
    SCOPED_TRACE(name);
    MOXUnicodeString fromObject;
    std::string_view fromView;
    const bool found = MOXSucceeded(object.GetString(MOXOmxKeyString(name.c_str()), fromObject));
    EXPECT_EQ(object.View().GetString(name, fromView), found);
    if (found) {
      EXPECT_EQ(fromView, fromObject.View());
    }
  }
}

// Two names read in one scan give what two GetString calls give (empty where GetString finds
// nothing), whichever comes first, when a name repeats or holds no string, and for the same name twice.
TEST_P(JsonObjectVisitSizes, AViewReadsTwoStringsAsTwoLookupsDo) {
  std::string text = "{\"num\":1,\"obj\":{},\"none\":null";
  for (int i = 0; i < GetParam(); ++i) text += ",\"s" + std::to_string(i) + "\":\"v" + std::to_string(i) + "\"";
  text += ",\"s0\":\"again\",\"esc\":\"a\\\"\\u00e9\",\"num\":\"late\",\"last\":\"z\"}";
  const MOXOmxJsonObject object = Loaded(text);
  const std::string names[] = {"s0", "s1", "esc", "num", "obj", "none", "missing", "", "last"};
  const auto lookUp = [&](const MOXJsonObjectView& iView, const std::string& iName) {
    std::string_view found;
    return iView.GetString(iName, found) ? found : std::string_view();
  };
  for (const MOXJsonObjectView& view : {object.View(), MOXJsonObjectView()}) {
    for (const std::string& first : names) {
      for (const std::string& second : names) {
        SCOPED_TRACE(first + ", " + second);
        std::string_view firstText = "stale", secondText = "stale";
        MOXJsonObjectViewWalk::GetStrings(view, first, firstText, second, secondText);
        EXPECT_EQ(firstText, lookUp(view, first));
        EXPECT_EQ(secondText, lookUp(view, second));
      }
    }
  }
}

TEST(JsonObjectVisit, ABuiltObjectGivesAnEmptyView) {
  MOXOmxJsonObject built;
  built.PutString("a", MOXUnicodeString("x"));
  // Putting into a loaded object leaves its view empty as well, although the object itself keeps
  // "b" and gains "a". Code that needs the members after a put has to go through the object.
  MOXOmxJsonObject changed = Loaded(R"({"b":{"c":"1"}})");
  changed.PutString("a", MOXUnicodeString("x"));
  for (const MOXOmxJsonObject* object : {&built, &changed}) {
    std::string_view text;
    EXPECT_EQ(ViewText(object->View()), "{}");
    EXPECT_FALSE(object->View().GetString("a", text));
  }
  EXPECT_EQ(ViewText(MOXJsonObjectView()), "{}");
  EXPECT_EQ(ViewText(MOXOmxJsonObject().View()), "{}");
}

// Loading a string kept for loading (parsed where it lies) answers as loading from a view does, and
// leaves the text's bytes as they were.
TEST(JsonObjectInPlace, LoadsAsTheViewDoesAndKeepsTheText) {
  // Valid and refused texts are mixed on purpose, since only agreement between the two ways of
  // loading is checked. The s suffix keeps the nul byte in "{}\x00", which a plain literal would
  // lose when turned into a string.
  const std::string texts[] = {"{}", " {\"a\":{\"b\":[1,2,{}]},\"c\":null}\n", "{\"a\":\"\\u00e9\\\"\"}",
                               "", "[]", "{} x", "{\"a\":1", "{\"a\":tru", "{\"a\":\"\xFF\"}", "{}\x00"s,
                               MixedMembers(40), std::string(5000, ' ') + "{\"k\":\"v\"}"};
  for (const std::string& original : texts) {
    SCOPED_TRACE(original.substr(0, 60));
    MOXOmxJsonObject fromView;
    const MOXResult viewResult = fromView.LoadFromString(MOXOmxUTF8String(std::string_view(original)));
    MOXUnicodeString kept;
    MOXOmxJsonObject::KeepForLoading(kept, MOXUnicodeString(original));
    // It starts with a member so that a refused load has something to clear. If "before" stayed,
    // the comparison with fromView, which started empty, would fail.
    MOXOmxJsonObject inPlace = Loaded("{\"before\":\"x\"}");
    EXPECT_MOXRC(inPlace.LoadFromString(kept), viewResult);
    EXPECT_EQ(kept.UTF8(), original);
    EXPECT_EQ(inPlace.ToString().UTF8(), fromView.ToString().UTF8());
    EXPECT_EQ(Visit(inPlace), Visit(fromView));
  }
}

TEST(JsonObjectInPlace, LeavesTheTextReadyForTheNextLoad) {
  MOXUnicodeString kept;
  MOXOmxJsonObject::KeepForLoading(kept, MOXUnicodeString(MixedMembers(9)));
  const std::size_t capacity = kept.UTF8().capacity();
  // KeepForLoading must leave room behind the text. The second load below then shows that the
  // first one did not use the text up.
  EXPECT_GT(capacity, kept.GetLengthInBytes());
  MOXOmxJsonObject object;
  ASSERT_MOXRC(object.LoadFromString(kept), MOX_S_OK);
  ASSERT_MOXRC(object.LoadFromString(kept), MOX_S_OK);
  EXPECT_EQ(kept.UTF8().capacity(), capacity);
  EXPECT_EQ(kept.UTF8(), MixedMembers(9));
}

// A text without room after it loads as well: it is copied for the parser.
TEST(JsonObjectInPlace, LoadsAStringWithoutRoomAfterIt) {
  // The second text lacks its closing brace, so the refusal has to match too, not just the
  // success.
  for (const std::string& original : {MixedMembers(9), "{\"a\":1"s}) {
    std::string exact = original;
    exact.shrink_to_fit();
    MOXOmxJsonObject fromView;
    MOXOmxJsonObject fromString;
    EXPECT_MOXRC(fromString.LoadFromString(MOXUnicodeString(std::move(exact))),
                 fromView.LoadFromString(MOXOmxUTF8String(std::string_view(original))));
    EXPECT_EQ(Visit(fromString), Visit(fromView));
  }
}

TEST(UnicodeStringSpare, KeepsZeroedRoomAfterTheCopy) {
  const MOXUnicodeString large{std::string(5000, 'x')};
  MOXUnicodeString kept("short");
  kept.AssignWithSpare(large, 64);
  EXPECT_EQ(kept, large);
  // This has to be asserted before the spare bytes are looked at, because the 64 bytes after the
  // text belong to the string's buffer only if the capacity covers them.
  ASSERT_GE(kept.UTF8().capacity(), large.GetLengthInBytes() + 64);
  const char* spare = kept.UTF8().data() + kept.GetLengthInBytes();
  EXPECT_EQ(std::string(spare, 64), std::string(64, '\0'));
  kept.AssignWithSpare(kept, 64);  // itself
  EXPECT_EQ(kept, large);
  // Here the target starts out longer than the source, so nothing of the old text may remain after
  // "ab".
  MOXUnicodeString smaller("was longer before");
  smaller.AssignWithSpare(MOXUnicodeString("ab"), 8);
  EXPECT_EQ(smaller, "ab");
}

}  // namespace
