/*
 * Pins down how JSON objects, arrays and the ordered set of names store, write, read back and copy
 * their contents. Values are built with puts or parsed by Loaded, then checked through the bytes
 * of ToString, the getters and the names that KeysOf lists. Several rules recur: a name keeps its
 * first position, a copy changes apart from its source, and a getter that fails leaves the
 * caller's output as it was. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>
#include <vector>

#include "MOXOmxJson.h"
#include "MOXTestSupport.h"

namespace {

using namespace std::string_literals;

// Copies the names in the set's own iteration order, so comparing the result with a vector checks
// order and membership together. A failed GetKeys is reported, but the function still returns
// whatever the set holds.
std::vector<std::string> KeysOf(const MOXOmxJsonObject& iObject) {
  MOXOmxOSet names;
  EXPECT_MOXRC(iObject.GetKeys(names), MOX_S_OK);
  std::vector<std::string> keys;
  for (const MOXUnicodeString& name : names) keys.push_back(name.UTF8());
  return keys;
}

// Parses a text that is expected to be valid. A refusal is reported along with the text, and the
// object is still returned, so the calling test runs on with it. GoogleTest's fatal assertions
// need a function returning void, which rules them out in a helper like this.
MOXOmxJsonObject Loaded(const std::string& iText) {
  MOXOmxJsonObject object;
  // The braces matter: with parentheses this line would declare a function taking a std::string
  // named iText instead of creating a variable.
  const MOXUnicodeString text{std::string(iText)};
  EXPECT_MOXRC(object.LoadFromString(text), MOX_S_OK) << iText;
  return object;
}

std::string Key(int i) { return "k" + std::to_string(i); }

// Member counts on both sides of the point where lookups switch from a scan to a hash index.
class JsonObjectSizes : public ::testing::TestWithParam<int> {};
// The tests derive their texts from the count, so another positive count can be added here freely.
// Zero would not work: the first test puts Key(n / 2) again, which would add k0 to an object that
// is expected to be empty.
INSTANTIATE_TEST_SUITE_P(Members, JsonObjectSizes, ::testing::Values(3, 8, 9, 40));

// With n = 3 the puts are k0, k1, k2 and then k1 again, and the expected text is
// {"k0":"0","k1":"again","k2":"2"}: the second put changes the value but neither the position nor
// the size.
TEST_P(JsonObjectSizes, KeepsTheOrderOfFirstPutAndReplacesInPlace) {
  const int n = GetParam();
  MOXOmxJsonObject object;
  std::string expected = "{";
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) object.PutString(Key(i).c_str(), MOXUnicodeString(std::to_string(i).c_str()));
  object.PutString(Key(n / 2).c_str(), "again");
  for (int i = 0; i < n; ++i) {
    keys.push_back(Key(i));
    expected += (i ? ",\"" : "\"") + Key(i) + "\":\"" + (i == n / 2 ? "again"s : std::to_string(i)) + "\"";
  }
  expected += "}";
  EXPECT_EQ(object.ToString().UTF8(), expected);
  EXPECT_EQ(KeysOf(object), keys);
  EXPECT_EQ(object.GetSize(), n);
  MOXUnicodeString text;
  EXPECT_MOXRC(object.GetString(Key(n / 2).c_str(), text), MOX_S_OK);
  EXPECT_EQ(text.UTF8(), "again");
}

// With n = 3 the text names k2, k1, k0 and then k0 and k2 again with the value "second". The keys
// must come out as k2, k1, k0, the size must be 3, and k2 must read "first2".
TEST_P(JsonObjectSizes, ListsLoadedNamesInDocumentOrderOnceEach) {
  const int n = GetParam();
  std::string text = "{";
  std::vector<std::string> keys;
  // Names in descending order, each repeated later with another value: the first occurrence counts.
  for (int i = n - 1; i >= 0; --i) {
    text += (i == n - 1 ? "\"" : ",\"") + Key(i) + "\":\"first" + std::to_string(i) + "\"";
    keys.push_back(Key(i));
  }
  // Just the even-numbered names are repeated, so the same text also holds names that occur once.
  for (int i = 0; i < n; i += 2) text += ",\"" + Key(i) + "\":\"second\"";
  text += "}";
  const MOXOmxJsonObject object = Loaded(text);
  EXPECT_EQ(KeysOf(object), keys);
  EXPECT_EQ(object.GetSize(), n);
  for (int i = 0; i < n; ++i) {
    MOXUnicodeString value;
    EXPECT_MOXRC(object.GetString(Key(i).c_str(), value), MOX_S_OK);
    EXPECT_EQ(value.UTF8(), "first" + std::to_string(i));
  }
}

TEST(JsonObject, PutReturnsTheObjectAndBuildsArrays) {
  MOXOmxJsonArray array;
  array.PutString("a").PutString("b\"c");
  EXPECT_EQ(array.GetSize(), 2);
  EXPECT_EQ(array.ToString().UTF8(), "[\"a\",\"b\\\"c\"]");
  EXPECT_EQ(MOXOmxJsonArray().ToString().UTF8(), "[]");

  MOXOmxJsonObject object;
  object.PutString("action", "print").PutArray("ids", array).PutString("n", "1");
  array.PutString("later");  // the object took a copy
  EXPECT_EQ(object.ToString().UTF8(), "{\"action\":\"print\",\"ids\":[\"a\",\"b\\\"c\"],\"n\":\"1\"}");
  // Putting an array over a string member changes the kind of the value, yet the member stays
  // first.
  object.PutArray("action", MOXOmxJsonArray());
  EXPECT_EQ(object.ToString().UTF8(), "{\"action\":[],\"ids\":[\"a\",\"b\\\"c\"],\"n\":\"1\"}");
  EXPECT_EQ(MOXOmxJsonObject().ToString().UTF8(), "{}");
}

// A text given as a view or a plain pointer is put as the same string would be: exactly the view's
// bytes (a piece of a longer text, a zero byte inside it), a null pointer as the empty string.
TEST(JsonObject, PutsViewsAndPointersAsTheStringsTheyShow) {
  // The explicit length 5 keeps the zero byte and what follows it; building from the literal alone
  // would stop after "ab".
  const std::string longer = std::string("ab\0\"c", 5) + "-and what follows";
  // A wrong length shows in either direction: stopping at the zero byte would give 2 bytes, and
  // running on past the view would bring in "-and what follows".
  const std::string_view piece(longer.data(), 5);
  const MOXUnicodeString same{std::string(piece)};
  const char* const none = nullptr;

  MOXOmxJsonObject fromViews;
  fromViews.PutString("v", piece).PutString("p", "x\"y").PutString("n", none);
  MOXOmxJsonObject fromStrings;
  fromStrings.PutString("v", same).PutString("p", MOXUnicodeString("x\"y")).PutString("n", MOXUnicodeString());
  EXPECT_EQ(fromViews.ToString().UTF8(), fromStrings.ToString().UTF8());
  // Comparing with the literal as well catches an error that both ways of putting would share.
  EXPECT_EQ(fromViews.ToString().UTF8(), "{\"v\":\"ab\\u0000\\\"c\",\"p\":\"x\\\"y\",\"n\":\"\"}");

  MOXOmxJsonArray viewArray;
  viewArray.PutString(piece).PutString("x\"y").PutString(none);
  MOXOmxJsonArray stringArray;
  stringArray.PutString(same).PutString(MOXUnicodeString("x\"y")).PutString(MOXUnicodeString());
  EXPECT_EQ(viewArray.ToString().UTF8(), stringArray.ToString().UTF8());
  // The null pointer still adds an element, an empty string, so the count is 3 and not 2.
  EXPECT_EQ(viewArray.GetSize(), 3);
}

// An object shares the strings of an array put into it: the array copies them before it changes,
// and the object keeps them when the array is gone.
TEST(JsonObject, KeepsAnArraysStringsAsTheyWereWhenPut) {
  MOXOmxJsonObject first;
  MOXOmxJsonObject second;
  {
    MOXOmxJsonArray array;
    array.PutString("a");
    // The array is put at two stages of its growth: first must keep ["a"], second ["a","b"], and
    // the "c" added afterwards must reach neither.
    first.PutArray("list", array);
    array.PutString("b");
    second.PutArray("list", array);
    array.PutString("c");
  }
  MOXOmxJsonObject copy = second;
  // The array put here is a temporary that ends with this statement, so copy has to hold on to "d"
  // by itself. Adding "other" to copy must not show up in second.
  copy.PutArray("other", MOXOmxJsonArray().PutString("d"));
  EXPECT_EQ(first.ToString().UTF8(), "{\"list\":[\"a\"]}");
  EXPECT_EQ(second.ToString().UTF8(), "{\"list\":[\"a\",\"b\"]}");
  EXPECT_EQ(copy.ToString().UTF8(), "{\"list\":[\"a\",\"b\"],\"other\":[\"d\"]}");
}

struct EscapeCase {
  std::string text;
  std::string json;  // how the string appears between its quotes
};

TEST(JsonObject, EscapesEveryStringAndReadsItBack) {
  const EscapeCase cases[] = {
      {"plain", "plain"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\dir\\", "C:\\\\dir\\\\"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"\b\f", "\\b\\f"},
      {"\x01\x1F", "\\u0001\\u001F"},
      {"nul\0inside"s, "nul\\u0000inside"},
      {"/ and \x7F", "/ and \x7F"},
      {"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xE2\x80\xA8", "\xE2\x80\xA8"},
      {"", ""},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.json);
    const MOXUnicodeString text{std::string(c.text)};
    MOXOmxJsonObject object;
    // The same text serves as name, value and array element, so all three ways of writing a string
    // are held to the same escapes.
    object.PutString(MOXOmxKeyString(text), text);
    MOXOmxJsonArray array;
    array.PutString(text);
    object.PutArray("list", array);
    const std::string json = "{\"" + c.json + "\":\"" + c.json + "\",\"list\":[\"" + c.json + "\"]}";
    EXPECT_EQ(object.ToString().UTF8(), json);

    const MOXOmxJsonObject back = Loaded(object.ToString().UTF8());
    // The starting value differs from every case, so a read that succeeds without writing is
    // noticed, even for the empty text.
    MOXUnicodeString read("unset");
    EXPECT_MOXRC(back.GetString(MOXOmxKeyString(text), read), MOX_S_OK);
    EXPECT_EQ(read.UTF8(), c.text);
    EXPECT_EQ(KeysOf(back), (std::vector<std::string>{c.text, "list"}));
  }
}

// Runs that need no escape are copied eight bytes at a time: each escaped character at every offset
// of a longer text, and bytes that look close to one (DEL, 0x20, UTF-8 sequences) that must stay.
TEST(JsonObject, EscapesACharacterAtEveryOffsetOfALongText) {
  // The last mark is a lone UTF-8 continuation byte, which comes out as the replacement character
  // EF BF BD. The two-byte mark at offset 7 lies across the end of the first eight bytes of the
  // text.
  const EscapeCase marks[] = {{"\"", "\\\""}, {"\\", "\\\\"}, {"\n", "\\n"}, {"\x01", "\\u0001"},
                              {"\x1F", "\\u001F"}, {"\x7F", "\x7F"},   {" ", " "},         {"\xC3\xBC", "\xC3\xBC"},
                              {"\xA2", "\xEF\xBF\xBD"}};
  for (const EscapeCase& mark : marks) {
    // The filler is always 19 bytes, so a one-byte mark gives a text of 20: two steps of eight and
    // a rest of four. Offsets 0 to 19 put the mark at each place in both steps and in the rest.
    for (std::size_t offset = 0; offset <= 19; ++offset) {
      const std::string text = std::string(offset, 'a') + mark.text + std::string(19 - offset, 'b');
      SCOPED_TRACE(mark.json + " at " + std::to_string(offset));
      MOXOmxJsonObject object;
      object.PutString("k", MOXUnicodeString(text));
      EXPECT_EQ(object.ToString().UTF8(), "{\"k\":\"" + std::string(offset, 'a') + mark.json + std::string(19 - offset, 'b') + "\"}");
    }
  }
}

// Texts dense with escapes, as a content that is JSON text of its own: the same bytes as RapidJSON's
// own writer gives, at every length around the eight-byte steps and for every ASCII byte.
TEST(JsonObject, EscapesDenseTextsAsRapidJsonDoes) {
  std::string every;
  for (int byte = 0; byte < 0x80; ++byte) every += static_cast<char>(byte);
  // This is a raw literal, so its backslashes are bytes of the text and must be escaped once more:
  // the two characters \n are written as \\n.
  const std::string content = R"({"checks":[{"title":"a\"b","ok":true},{"path":"C:\\x","n":"1\n2"}],"e":"\u00e9"})";
  std::vector<std::string> texts = {every, every + "\xC3\xA9\xE2\x82\xAC" + every};
  // The prefixes also cut through escape sequences: the one of 23 bytes ends in the backslash of
  // a\"b.
  for (std::size_t length = 0; length <= 40; ++length) texts.push_back(content.substr(0, length));
  std::string large;
  while (large.size() < 2000) large += content + "\t";
  texts.push_back(large);
  for (const std::string& text : texts) {
    // The length is traced instead of the text, which may hold control bytes. It still identifies
    // the case, since no two texts here have the same length.
    SCOPED_TRACE(text.size());
    MOXOmxJsonObject object;
    object.PutString(MOXOmxKeyString(MOXUnicodeString(text)), MOXUnicodeString(text));
    MOXOmxJsonArray array;
    // The leading "x" moves the whole text by one byte, so its escapes fall at other offsets
    // within the eight-byte steps.
    array.PutString(MOXUnicodeString(text)).PutString(MOXUnicodeString("x" + text));
    object.PutArray("list", array);

    rapidjson::StringBuffer expected;
    rapidjson::Writer<rapidjson::StringBuffer> writer(expected);
    writer.StartObject();
    // Lengths are passed explicitly because a text may contain a zero byte, where a plain pointer
    // would end.
    writer.Key(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    writer.Key("list");
    writer.StartArray();
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    const std::string second = "x" + text;
    writer.String(second.data(), static_cast<rapidjson::SizeType>(second.size()));
    writer.EndArray();
    writer.EndObject();
    EXPECT_EQ(object.ToString().UTF8(), std::string(expected.GetString(), expected.GetSize()));
  }
}

TEST(JsonObject, WritesBytesThatAreNotUTF8AsReplacementCharacters) {
  MOXOmxJsonObject object;
  // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
  // one.
  object.PutString("k", MOXUnicodeString("a\xFF" "b"));
  EXPECT_EQ(object.ToString().UTF8(), "{\"k\":\"a\xEF\xBF\xBD" "b\"}");
  // The written text loads again because the replacement character is valid UTF-8. A raw FF byte
  // inside a string is refused, as the next test shows.
  const MOXOmxJsonObject back = Loaded(object.ToString().UTF8());
  EXPECT_EQ(back.GetSize(), 1);
}

TEST(JsonObject, RefusesTextThatIsNotExactlyOneObject) {
  // The refused texts include near misses that a lenient parser might take: a trailing comma,
  // single quotes, a comment, a leading zero, a raw tab in a string. The s suffix keeps the zero
  // bytes in the last two; a reader stopping at the first zero would accept "{}\x00".
  const std::string refused[] = {
      "", " ", "[]", "\"text\"", "1", "null", "true", "{} x", "{}{}", "{\"a\":1,}", "{'a':1}", "{\"a\":1} // note",
      "{\"a\":\"\xFF\"}", "{\"a\"}", "{\"a\":1", "{\"a\":\"tab\there\"}", "{\"a\":01}", "\x00{}"s, "{}\x00"s,
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    // The object starts with a member to show that a failed load empties it and does not keep the
    // earlier content.
    MOXOmxJsonObject object = Loaded("{\"before\":\"x\"}");
    EXPECT_MOXRC(object.LoadFromString(MOXUnicodeString(std::string(text))), MOX_E_FAIL);
    EXPECT_EQ(object.GetSize(), 0);
    EXPECT_TRUE(KeysOf(object).empty());
    EXPECT_EQ(object.ToString().UTF8(), "{}");
    MOXUnicodeString value("kept");
    EXPECT_MOXRC(object.GetString("before", value), MOX_E_FAIL);
    EXPECT_EQ(value.UTF8(), "kept");
  }
}

TEST(JsonObject, AcceptsOneObjectWithBlanksAround) {
  // Empty names and empty values are legal, and blanks may stand before, inside and after the
  // object.
  const std::string accepted[] = {"{}", " \t\r\n{ }\n", "{\"a\":{\"b\":[1,2,{}]},\"c\":null}", "{\"\":\"\"}"};
  for (const std::string& text : accepted) {
    SCOPED_TRACE(text);
    MOXOmxJsonObject object;
    EXPECT_MOXRC(object.LoadFromString(MOXUnicodeString(std::string(text))), MOX_S_OK);
  }
}

TEST(JsonObject, WritesLoadedValuesBackCompactly) {
  const std::string text =
      "{ \"n\" : -1, \"u\": 18446744073709551615, \"d\": 1.5, \"z\": null, \"t\": true, "
      "\"arr\": [1, \"x\\ty\", {}], \"o\": {\"e\": \"\\u00e9\"} }";
  EXPECT_EQ(Loaded(text).ToString().UTF8(),
            "{\"n\":-1,\"u\":18446744073709551615,\"d\":1.5,\"z\":null,\"t\":true,"
            "\"arr\":[1,\"x\\ty\",{}],\"o\":{\"e\":\"\xC3\xA9\"}}");
}

// Each getter, given a member of the wrong kind or no member, fails and leaves its output alone.
TEST(JsonObject, LeavesOutputsAloneForMissingOrOtherMembers) {
  // Member "bt" holds the string "true", which GetBoolean must not convert. Asking for "S" where
  // only "s" exists shows that names are case-sensitive.
  const MOXOmxJsonObject loaded = Loaded(
      "{\"s\":\"text\",\"b\":false,\"o\":{\"inner\":\"v\"},\"n\":5,\"a\":[],\"z\":null,\"bt\":\"true\"}");
  MOXOmxJsonObject built;
  built.PutString("s", "text").PutArray("a", MOXOmxJsonArray());
  const MOXOmxJsonObject empty;

  // The three flags say which getter should succeed for the key: GetString, GetBoolean or
  // GetJsonObject. At most one is set in a row, and a row with none stands for a missing member or
  // one of another kind.
  struct Case {
    const MOXOmxJsonObject* object;
    const char* key;
    bool string, boolean, object_;
  };
  const Case cases[] = {
      {&loaded, "s", true, false, false},   {&loaded, "b", false, true, false},
      {&loaded, "o", false, false, true},   {&loaded, "n", false, false, false},
      {&loaded, "a", false, false, false},  {&loaded, "z", false, false, false},
      {&loaded, "bt", true, false, false},  {&loaded, "missing", false, false, false},
      {&loaded, "S", false, false, false},  {&built, "s", true, false, false},
      {&built, "a", false, false, false},   {&built, "missing", false, false, false},
      {&empty, "s", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MOXUnicodeString text("keep");
    EXPECT_EQ(MOXSucceeded(c.object->GetString(c.key, text)), c.string);
    if (!c.string) {
      EXPECT_EQ(text.UTF8(), "keep");
    }

    bool flag = true;
    EXPECT_EQ(MOXSucceeded(c.object->GetBoolean(c.key, flag)), c.boolean);
    EXPECT_EQ(flag, !c.boolean);  // the one boolean member holds false

    // The target already has a member, so both outcomes are visible: success replaces its content
    // entirely, leaving just "inner", and failure leaves "previous".
    MOXOmxJsonObject nested = Loaded("{\"previous\":\"x\"}");
    EXPECT_EQ(MOXSucceeded(c.object->GetJsonObject(c.key, nested)), c.object_);
    EXPECT_EQ(KeysOf(nested), std::vector<std::string>{c.object_ ? "inner" : "previous"});
  }
}

TEST(JsonObject, NestedObjectsOutliveTheirParent) {
  MOXOmxJsonObject child, grandchild;
  {
    MOXOmxJsonObject parent = Loaded("{\"a\":{\"name\":\"child\",\"b\":{\"name\":\"grandchild\"}}}");
    ASSERT_MOXRC(parent.GetJsonObject("a", child), MOX_S_OK);
    // The parent is first loaded with other content and then destroyed at the end of the block;
    // child must survive both.
    ASSERT_MOXRC(parent.LoadFromString(MOXUnicodeString("{\"a\":{\"name\":\"other\"}}")), MOX_S_OK);
  }
  const MOXOmxJsonObject copy = child;
  ASSERT_MOXRC(copy.GetJsonObject("b", grandchild), MOX_S_OK);
  // Resetting child must affect neither the copy made from it nor the grandchild fetched through
  // that copy.
  child = MOXOmxJsonObject();
  MOXUnicodeString name;
  EXPECT_MOXRC(copy.GetString("name", name), MOX_S_OK);
  EXPECT_EQ(name.UTF8(), "child");
  EXPECT_MOXRC(grandchild.GetString("name", name), MOX_S_OK);
  EXPECT_EQ(name.UTF8(), "grandchild");
}

TEST(JsonObject, CanDescendIntoItself) {
  MOXOmxJsonObject object = Loaded("{\"a\":{\"b\":{\"leaf\":true}}}");
  // Source and output are the same object, so the nested value must be secured before the old
  // content is let go. The object steps from {"a":...} to {"b":...} to {"leaf":true}.
  ASSERT_MOXRC(object.GetJsonObject("a", object), MOX_S_OK);
  ASSERT_MOXRC(object.GetJsonObject("b", object), MOX_S_OK);
  bool leaf = false;
  EXPECT_MOXRC(object.GetBoolean("leaf", leaf), MOX_S_OK);
  EXPECT_TRUE(leaf);
}

TEST(JsonObject, CopiesChangeIndependently) {
  MOXOmxJsonObject original;
  original.PutString("a", "1");
  MOXOmxJsonObject copy = original;
  copy.PutString("a", "2").PutString("b", "3");
  EXPECT_EQ(original.ToString().UTF8(), "{\"a\":\"1\"}");
  EXPECT_EQ(copy.ToString().UTF8(), "{\"a\":\"2\",\"b\":\"3\"}");

  MOXOmxJsonArray list;
  list.PutString("x");
  MOXOmxJsonArray listCopy = list;
  listCopy.PutString("y");
  EXPECT_EQ(list.GetSize(), 1);
  EXPECT_EQ(listCopy.GetSize(), 2);
}

TEST(JsonObject, PutOnALoadedObjectKeepsItsMembers) {
  // The name "s" occurs twice. After the put below, "s" is written once, at its first position
  // with the new value, and "dup" does not reappear.
  const MOXOmxJsonObject loaded = Loaded("{\"o\":{\"f\":true},\"s\":\"v\",\"b\":false,\"s\":\"dup\"}");
  MOXOmxJsonObject changed = loaded;
  changed.PutString("s", "new").PutString("t", "added");
  EXPECT_EQ(changed.ToString().UTF8(), "{\"o\":{\"f\":true},\"s\":\"new\",\"b\":false,\"t\":\"added\"}");
  EXPECT_EQ(KeysOf(loaded), (std::vector<std::string>{"o", "s", "b"}));

  MOXOmxJsonObject inner;
  bool flag = true;
  ASSERT_MOXRC(changed.GetJsonObject("o", inner), MOX_S_OK);
  EXPECT_MOXRC(inner.GetBoolean("f", flag), MOX_S_OK);
  EXPECT_TRUE(flag);
  EXPECT_MOXRC(changed.GetBoolean("b", flag), MOX_S_OK);
  EXPECT_FALSE(flag);
}

TEST(JsonObject, ReplacesTheNamesAlreadyInTheSet) {
  MOXOmxOSet names;
  names.Insert(MOXUnicodeString("stale"));
  EXPECT_MOXRC(Loaded("{\"x\":1,\"y\":2}").GetKeys(names), MOX_S_OK);
  EXPECT_EQ(names.Size(), 2);
  EXPECT_FALSE(names.Contains(MOXUnicodeString("stale")));
  // The filled set goes on working as a set: a new name is accepted, and one that GetKeys
  // delivered is recognised as a duplicate.
  EXPECT_TRUE(names.Insert(MOXUnicodeString("z")));
  EXPECT_FALSE(names.Insert(MOXUnicodeString("x")));
}

TEST(JsonObject, KeepsMemberNamesMadeFromTemporariesAlive) {
  // Forty characters exceed the in-object buffer of the common std::string implementations, so a
  // key that merely pointed at the temporary would refer to freed memory.
  const MOXOmxKeyString fromTemporary(MOXUnicodeString(std::string(40, 'n')));
  const MOXOmxKeyString fromView(std::string_view(std::string(40, 'v')));
  const MOXUnicodeString named(std::string(40, 'm'));
  // This key refers to the characters of named, as the address comparison below confirms, so named
  // must outlive it and its copies.
  const MOXOmxKeyString fromNamed(named);
  std::vector<MOXOmxKeyString> keys{fromTemporary, fromView, fromNamed, "literal"};
  // Growing the vector can move its elements, so a key's view must stay right after the key itself
  // has changed address.
  keys.push_back(keys[0]);
  MOXOmxKeyString assigned("x");
  assigned = keys[1];
  EXPECT_EQ(keys[0].View(), std::string(40, 'n'));
  EXPECT_EQ(keys[1].View(), std::string(40, 'v'));
  EXPECT_EQ(keys[2].View(), named.View());
  EXPECT_EQ(keys[2].View().data(), named.ConvertToChar());  // a named string is not copied
  EXPECT_EQ(keys[3].View(), "literal");
  EXPECT_EQ(keys[4].View(), std::string(40, 'n'));
  EXPECT_EQ(assigned.View(), std::string(40, 'v'));
}

TEST(JsonObject, HandlesAHundredThousandMembers) {
  constexpr int kMembers = 100000;
  std::string text = "{";
  for (int i = 0; i < kMembers; ++i) {
    text += (i ? ",\"" : "\"") + Key(i) + "\":{\"Weight\":\"" + std::to_string(i) + "\"}";
  }
  // k7 is repeated at the very end with weight -1. If the last occurrence counted, the loop would
  // read -1 where it expects 7.
  text += ",\"" + Key(7) + "\":{\"Weight\":\"-1\"}}";
  const MOXOmxJsonObject object = Loaded(text);

  MOXOmxOSet names;
  // Fatal checks are used from here on, so that one fault does not produce a hundred thousand
  // reports.
  ASSERT_MOXRC(object.GetKeys(names), MOX_S_OK);
  ASSERT_EQ(names.Size(), kMembers);
  EXPECT_EQ(object.GetSize(), kMembers);
  int i = 0;
  long long sum = 0;
  for (const MOXUnicodeString& name : names) {
    ASSERT_EQ(name.UTF8(), Key(i));
    MOXOmxJsonObject element;
    MOXUnicodeString weight;
    int value = 0;
    ASSERT_MOXRC(object.GetJsonObject(name, element), MOX_S_OK);
    ASSERT_MOXRC(element.GetString("Weight", weight), MOX_S_OK);
    ASSERT_NE(weight.ConvertToNum(&value, "%d"), 0);
    ASSERT_EQ(value, i);
    sum += value;
    ++i;
  }
  // The sum is 100000 * 99999 / 2 = 4999950000, more than a 32-bit int can hold; the cast widens
  // the product before it is computed.
  EXPECT_EQ(sum, static_cast<long long>(kMembers) * (kMembers - 1) / 2);
}

TEST(JsonNameSet, YieldsEachNameOnceInInsertionOrder) {
  for (int n : {5, 16, 17, 200}) {
    SCOPED_TRACE(n);
    MOXOmxOSet names;
    // Names go in from the highest number down, so a set that sorted its names would be told apart
    // from one that keeps insertion order.
    for (int i = n - 1; i >= 0; --i) EXPECT_TRUE(names.Insert(MOXUnicodeString(Key(i).c_str())));
    // The copy is taken before "extra" is inserted. Each side then gets a name of its own that the
    // other must not contain.
    MOXOmxOSet copy = names;
    for (int i = 0; i < n; ++i) EXPECT_FALSE(names.Insert(MOXUnicodeString(Key(i).c_str())));
    EXPECT_TRUE(names.Insert(MOXUnicodeString("extra")));
    EXPECT_FALSE(copy.Contains(MOXUnicodeString("extra")));
    EXPECT_TRUE(copy.Insert(MOXUnicodeString("only in copy")));
    EXPECT_FALSE(names.Contains(MOXUnicodeString("only in copy")));
    EXPECT_EQ(names.Size(), n + 1);
    int i = n - 1;
    for (const MOXUnicodeString& name : names) {
      // After k0 the index is -1 for the last name, "extra", which has no numbered key to compare
      // with.
      if (i >= 0) {
        EXPECT_EQ(name.UTF8(), Key(i));
      }
      --i;
    }
    EXPECT_TRUE(names.Contains(MOXUnicodeString(Key(0).c_str())));
    names.Clear();
    EXPECT_EQ(names.Size(), 0);
    EXPECT_FALSE(names.Contains(MOXUnicodeString(Key(0).c_str())));
    // Clear must also forget what the lookup knew; otherwise k0 would be turned away here as a
    // duplicate.
    EXPECT_TRUE(names.Insert(MOXUnicodeString(Key(0).c_str())));
  }
}

}  // namespace
