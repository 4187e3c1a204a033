// A loaded object read from several threads at once: its members are listed on first need, by
// whichever thread needs them first, every thread sees the same members, and copies share the
// document and its index.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "MOXOmxJson.h"
#include "MOXTestSupport.h"

namespace {

// What one thread reads of the object: its size, its names, and each name's value as text.
std::vector<std::string> ReadAll(const MOXOmxJsonObject& iObject) {
  std::vector<std::string> seen{std::to_string(iObject.GetSize())};
  MOXOmxOSet names;
  EXPECT_MOXRC(iObject.GetKeys(names), MOX_S_OK);
  for (const MOXUnicodeString& name : names) {
    MOXOmxJsonObject value;
    MOXUnicodeString text;
    if (MOXSucceeded(iObject.GetJsonObject(name, value))) {
      seen.push_back(name.UTF8() + "=" + value.ToString().UTF8());
    } else if (MOXSucceeded(iObject.GetString(name, text))) {
      seen.push_back(name.UTF8() + ":" + text.UTF8());
    }
  }
  iObject.VisitMembers([&](std::string_view iName, const MOXOmxJsonObject* iValue) {
    seen.push_back(std::string(iName) + (iValue ? "{}" : ""));
    return true;
  });
  // Views of the object walk it where it lies: each thread sets the names it has seen aside apart.
  iObject.View().VisitMembers([&](std::string_view iName, const MOXJsonObjectView* iValue) {
    std::string_view text;
    seen.push_back(std::string(iName) + (iValue && iValue->GetString("n", text) ? "=" + std::string(text) : ""));
    return true;
  });
  return seen;
}

// Small objects are scanned, large ones indexed; both with names that come again.
std::string Members(int iCount) {
  std::string text = "{";
  for (int i = 0; i < iCount; ++i) text += "\"k" + std::to_string(i) + "\":{\"n\":\"" + std::to_string(i) + "\"},";
  for (int i = 0; i < iCount; i += 2) text += "\"k" + std::to_string(i) + "\":\"again\",";
  return text + "\"last\":\"x\"}";
}

TEST(JsonObjectConcurrency, ThreadsReadingOneLoadedObjectSeeTheSameMembers) {
  for (const int count : {3, 500}) {
    SCOPED_TRACE(count);
    MOXOmxJsonObject expectedFrom;
    ASSERT_MOXRC(expectedFrom.LoadFromString(MOXUnicodeString(Members(count))), MOX_S_OK);
    const std::vector<std::string> expected = ReadAll(expectedFrom);

    MOXOmxJsonObject shared;  // loaded afresh: nothing listed yet when the threads start
    ASSERT_MOXRC(shared.LoadFromString(MOXUnicodeString(Members(count))), MOX_S_OK);
    std::vector<std::vector<std::string>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
      // Half the threads read the object itself, half a copy of it, which shares its members.
      threads.emplace_back([&, t] { seen[t] = ReadAll(t % 2 ? MOXOmxJsonObject(shared) : shared); });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::vector<std::string>& one : seen) EXPECT_EQ(one, expected);
  }
}

TEST(JsonObject, ServesReadersOnSeveralThreadsAtOnce) {
  constexpr int kMembers = 2000, kThreads = 4;
  std::string text = "{";
  for (int i = 0; i < kMembers; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":{\"v\":\"" + std::to_string(i) + "\"}";
  text += "}";
  MOXOmxJsonObject shared;
  ASSERT_MOXRC(shared.LoadFromString(MOXUnicodeString(text)), MOX_S_OK);
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t) {
    readers.emplace_back([&shared, &mismatches, t] {
      const MOXOmxJsonObject copy = shared;  // copies share the document and its index
      for (int i = 0; i < kMembers; ++i) {
        const int at = (i * 7 + t * 13) % kMembers;
        MOXOmxJsonObject element;
        MOXUnicodeString value;
        if (MOXFailed(copy.GetJsonObject(("k" + std::to_string(at)).c_str(), element)) || MOXFailed(element.GetString("v", value)) ||
            value.UTF8() != std::to_string(at)) {
          ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
