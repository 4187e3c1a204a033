#pragma once
// A request body read in place: the members that the actions read, each a string or a list of
// strings pointing into the body's own buffer. Nothing else is kept, so reading costs the body
// and a few small lists whatever the body holds; nesting is counted while reading and a body
// nested deeper than the limit is refused before it is read further.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class MOXAuthoringRequestBody {
 public:
  enum class Kind { Missing, String, List, Other };
  struct Member {
    Kind kind = Kind::Missing;
    std::string_view text;               // Kind::String
    std::vector<std::string_view> items;  // Kind::List: an array of strings only
    bool tooLong = false;                 // an array of strings beyond kMaxListItems
  };
  // Lists longer than this are refused: no action reads more than a few values.
  static constexpr std::size_t kMaxListItems = 1024;

  // Bytes Read appends past a body's end while it reads (and removes again); a buffer reserved with
  // this much room beyond the body is not reallocated for them.
  static constexpr std::size_t kReadPaddingBytes = 3;

  // Reads ioBody, which it changes (strings are decoded in place) and which must outlive this.
  // iWanted are the member names kept; the first of equal names counts, as in a JSON object
  // looked up by name. Gives what is wrong when the body is not a JSON object of UTF-8 text, or
  // is nested deeper than iMaxDepth.
  std::optional<std::string> Read(std::string& ioBody, std::span<const std::string_view> iWanted,
                                  std::size_t iMaxDepth);

  const Member& Find(std::string_view iName) const;

 private:
  std::vector<std::pair<std::string_view, Member>> mMembers;
};
