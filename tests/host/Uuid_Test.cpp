/*
 * Checks how ids are made, compared, printed and read back. The tests turn ids into text with
 * Text, and IsCanonical decides whether that text has the right form. The fork test also sends a
 * child's ids through a pipe to the parent, which looks them up among its own.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include "MOXTestSupport.h"
#include "MOXUuid.h"

namespace {

// Filling the buffer with x first means the string can end only at a zero that UUID_to_chaine
// wrote, not at one left on the stack. An id needs 37 of the 40 bytes: 36 characters and the zero.
std::string Text(const MOXUuid& iId) {
  char buffer[40];
  std::memset(buffer, 'x', sizeof buffer);
  iId.UUID_to_chaine(buffer, 0);
  return std::string(buffer);  // stops at the zero byte, which must be there
}

bool IsCanonical(const std::string& iText) {
  if (iText.size() != 36) return false;
  for (std::size_t i = 0; i < iText.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The cast matters because isdigit is undefined for negative values, which a plain char may
    // hold. Upper-case digits are refused here.
    if (dash ? iText[i] != '-' : !(std::isdigit(static_cast<unsigned char>(iText[i])) || (iText[i] >= 'a' && iText[i] <= 'f')))
      return false;
  }
  return true;
}

TEST(Uuid, NewIdsAreRandomLowerCaseAndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const MOXUuid id;
    const std::string text = Text(id);
    ASSERT_TRUE(IsCanonical(text)) << text;
    // Index 14 is the first digit of the third group (8 + 1 + 4 + 1). Index 19 starts the fourth,
    // whose top two bits are 10, which leaves only 8, 9, a or b.
    EXPECT_EQ(text[14], '4') << "random ids carry version 4: " << text;
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    EXPECT_FALSE(id.IsNil());
    EXPECT_TRUE(seen.insert(text).second) << "repeated " << text;
  }
}

// New ids come from random bytes taken ahead in batches: no parent and child of a fork may hand out
// the same ones (threads: UuidConcurrency_Test.cpp), whether the fork ran the fork handlers or not.
pid_t ForkWithHandlers() { return fork(); }
// _Fork skips the pthread_atfork handlers, so code that relied on them alone to drop the inherited
// batch would fail this case.
pid_t ForkWithoutHandlers() { return _Fork(); }

TEST(Uuid, AChildOfForkNeverRepeatsItsParentsIds) {
  constexpr int kEach = 64;
  for (const auto& [how, forkNow] : {std::pair{"fork()", &ForkWithHandlers}, std::pair{"_Fork()", &ForkWithoutHandlers}}) {
    SCOPED_TRACE(how);
    const MOXUuid before;  // the parent has taken its batch of random bytes
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = forkNow();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(channel[0]);
      for (int i = 0; i < kEach; ++i) {
        const std::string id = Text(MOXUuid()) + "\n";
        // The child leaves through _exit, so it neither carries on with the test run nor flushes
        // output buffers copied from the parent. Status 2 reports a failed write.
        if (write(channel[1], id.data(), id.size()) != static_cast<ssize_t>(id.size())) _exit(2);
      }
      _exit(0);
    }
    // While the parent holds a write end open, read never reports the end of the data and the loop
    // below would hang.
    close(channel[1]);
    std::set<std::string> parent{Text(before)};
    for (int i = 0; i < kEach; ++i) parent.insert(Text(MOXUuid()));
    std::string fromChild;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) fromChild.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int read = 0;
    // Ids are split only after everything is gathered, as one read may end inside an id. The
    // counter catches a child that sent too few, which the loop alone would let pass.
    for (std::size_t at = 0, end; (end = fromChild.find('\n', at)) != std::string::npos; at = end + 1, ++read) {
      const std::string id = fromChild.substr(at, end - at);
      EXPECT_TRUE(IsCanonical(id)) << id;
      EXPECT_FALSE(parent.count(id)) << "the child repeated its parent's " << id;
    }
    EXPECT_EQ(read, kEach);
  }
}

TEST(Uuid, TextRoundTrips) {
  const MOXUuid id;
  const std::string text = Text(id);
  const MOXUuid back(text.c_str());
  EXPECT_TRUE(back == id);
  EXPECT_EQ(Text(back), text);
  EXPECT_FALSE(MOXUuid() == id);
}

TEST(Uuid, UnreadableTextGivesTheNilId) {
  const char* texts[] = {nullptr,
                         "",
                         "not a uuid",
                         "123e4567-e89b-12d3-a456-42661417400",    // one digit short
                         "123e4567-e89b-12d3-a456-4266141740000",  // one digit long
                         "123e4567xe89b-12d3-a456-426614174000",
                         "g23e4567-e89b-12d3-a456-426614174000"};
  // The null entry must give the nil id as well, and it is replaced by a word in the message
  // because a null char pointer cannot be streamed.
  for (const char* text : texts) {
    const MOXUuid id(text);
    EXPECT_TRUE(id.IsNil()) << (text ? text : "(null)");
    EXPECT_EQ(Text(id), "00000000-0000-0000-0000-000000000000");
  }
}

TEST(Uuid, UpperCaseTextIsReadAndWrittenBackInLowerCase) {
  const MOXUuid id("123E4567-E89B-12D3-A456-426614174000");
  EXPECT_FALSE(id.IsNil());
  EXPECT_EQ(Text(id), "123e4567-e89b-12d3-a456-426614174000");
}

}  // namespace
