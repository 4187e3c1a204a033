// The memory a large content's weight leaves behind, as the process's resident size shows it: the
// large buffers stay with their pages marked free (LazyFree, unless a kernel short of memory takes
// them) while large loads go on, and are given back once they have been idle for the host argument
// "LargeBuffersIdleMs"; with 0 nothing stays.
// The loading thread is alive all along: it must keep nothing of a large text's size itself.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "HLMSysTSGetArg.h"
#include "MOXTestSupport.h"

namespace {

constexpr long long kMiB = 1LL << 20;
constexpr long long kContentBytes = 48 * kMiB;
// What a large load may leave with its thread and the heap once it is trimmed: small buffers and
// tables (a few hundred KB here). A parser or buffer of the content's size is far more.
constexpr long long kLeftBehind = 8 * kMiB;

struct Resident {
  long long rss = -1;
  long long lazyFree = -1;
  long long taken = 0;  // free-marked memory the kernel has taken back so far, on the whole machine
};

// Trimmed first: what the heap has freed but holds on to is not memory anyone kept.
Resident Now() {
  malloc_trim(0);
  Resident now;
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string field;
  long long kB = 0;
  while (rollup >> field) {
    if (field == "Rss:" && rollup >> kB) now.rss = kB * 1024;
    if (field == "LazyFree:" && rollup >> kB) now.lazyFree = kB * 1024;
  }
  std::ifstream vmstat("/proc/vmstat");
  long long pages = 0;
  while (vmstat >> field >> pages) {
    if (field == "pglazyfreed") now.taken = pages * sysconf(_SC_PAGESIZE);
  }
  return now;
}

// Kept since iBefore, as the resident size and as free-marked pages: a machine short of memory may
// take such pages at any moment, which the rule allows, so what it took counts as kept.
long long KeptResident(const Resident& iBefore, const Resident& iNow) {
  return iNow.rss - iBefore.rss + iNow.taken - iBefore.taken;
}
long long KeptFree(const Resident& iBefore, const Resident& iNow) {
  return iNow.lazyFree - iBefore.lazyFree + iNow.taken - iBefore.taken;
}

// A content of about iBytes, stored as the server writes it (a backslash before every quote), whose
// elements fill it: "E000000" .. each of weight 1, then "LAST" of 7. Every element is a dozen
// structural characters, so that its parse needs an index of about its size.
std::string DenseEscapedContent(long long iBytes) {
  std::string content = "{";
  char element[160];
  for (int i = 0; static_cast<long long>(content.size()) < iBytes; ++i) {
    std::snprintf(element, sizeof element,
                  R"(\"E%06d\":{\"physicalid\":\"E%06d\",\"G/R\":{\"c\":{\"Weight\":\"1\"}}},)", i, i);
    content += element;
  }
  return content + R"(\"LAST\":{\"physicalid\":\"LAST\",\"G/R\":{\"c\":{\"Weight\":\"7\"}}}})";
}

// Untraced: a traced call's lines would hold the content.
class LargeBuffersKept : public MOXPluginResultTest<MOXPluginTestUntraced> {
 protected:
  void SetUp() override {
    MOXPluginResultTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GE(Now().rss, 0) << "no /proc/self/smaps_rollup";
    // Escaped, the content is copied for the parser without its backslashes: the document, the
    // parser and the parse input are all large.
    mResult->SetDesignQualityResultContent(MOXUnicodeString(DenseEscapedContent(kContentBytes)));
    // From nothing kept, whatever ran before in this process.
    HLMSysTSSetArg("LargeBuffersIdleMs", "0");
    ASSERT_EQ(WeightOfLast(), 7);
  }
  void TearDown() override { HLMSysTSClearArg("LargeBuffersIdleMs"); }

  int WeightOfLast() {
    int weight = -1;
    return MOXFailed(mServices->GetElementWeightFromDesignQualityResult(mResult, "LAST", true, weight)) ? -1 : weight;
  }

  // Waits, at most a minute, for the resident size to come down to iLimit; the size last seen.
  static long long ResidentOnceBelow(long long iLimit) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    long long rss = Now().rss;
    while (rss > iLimit && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      rss = Now().rss;
    }
    return rss;
  }
};

TEST_F(LargeBuffersKept, StayMarkedFreeWhileLoadsGoOnThenGoAfterTheIdlePeriod) {
  HLMSysTSSetArg("LargeBuffersIdleMs", "3600000");
  const Resident before = Now();
  ASSERT_EQ(WeightOfLast(), 7);
  ASSERT_EQ(WeightOfLast(), 7);
  const Resident kept = Now();
  // The document alone is about twice the text.
  EXPECT_GT(KeptResident(before, kept), kContentBytes);
  EXPECT_GT(KeptFree(before, kept), kContentBytes);

  // The next load's end starts the shorter period.
  HLMSysTSSetArg("LargeBuffersIdleMs", "20");
  ASSERT_EQ(WeightOfLast(), 7);
  EXPECT_LE(ResidentOnceBelow(before.rss + kLeftBehind), before.rss + kLeftBehind);

  // Given back, they are made afresh for the next load.
  EXPECT_EQ(WeightOfLast(), 7);
}

TEST_F(LargeBuffersKept, NoneStayWithAnIdlePeriodOfZero) {
#if defined(__SANITIZE_ADDRESS__) && !defined(__clang__) && __GNUC__ >= 14
  // GCC 14's AddressSanitizer runtime keeps ~74 MB of what a 48 MiB load freed resident at once
  // (GCC 12's gives it back): the check would measure the sanitizer's allocator, not the rule. The
  // plain build and GCC 12's sanitized one keep it; the idle-period test above still runs here.
  GTEST_SKIP() << "GCC 14's AddressSanitizer holds freed memory resident";
#endif
  HLMSysTSSetArg("LargeBuffersIdleMs", "0");
  const Resident before = Now();
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    ASSERT_EQ(WeightOfLast(), 7);
    EXPECT_LE(Now().rss - before.rss, kLeftBehind);
  }
}

// A setting that is not a whole number of milliseconds keeps the default period (seconds), and one
// beyond the longest keeps the longest: either way the buffers stay after the call, never "0".
class LargeBuffersKeptSetting : public LargeBuffersKept, public ::testing::WithParamInterface<const char*> {};

TEST_P(LargeBuffersKeptSetting, KeepsTheBuffersAfterTheCall) {
  HLMSysTSSetArg("LargeBuffersIdleMs", GetParam());
  const Resident before = Now();
  ASSERT_EQ(WeightOfLast(), 7);
  EXPECT_GT(KeptFree(before, Now()), kContentBytes);
}

INSTANTIATE_TEST_SUITE_P(NotANumberOrTooLong, LargeBuffersKeptSetting,
                         ::testing::Values("", "soon", "-5", "+20", "20ms", " 20", "0x20", "99999999999999999999999"));

}  // namespace
