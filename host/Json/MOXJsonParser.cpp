#include "MOXJsonParser.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

#include "MOXSpeedKept.h"
#include "MOXSpeedPages.h"

namespace {

simdjson::dom::parser& ThreadParser() {
  // One parser per thread keeps its buffers from one small load to the next.
  thread_local simdjson::dom::parser parser;
  return parser;
}

// The parser's own buffer grows with the text: four bytes of structural index per byte (a lower
// bound of what simdjson allocates, so advice never reaches past it).
std::size_t IndexBytes(const simdjson::dom::parser& iParser) noexcept { return iParser.capacity() * sizeof(std::uint32_t); }

std::uint32_t* Index(simdjson::dom::parser& iParser) noexcept {
  return iParser.implementation ? iParser.implementation->structural_indexes.get() : nullptr;
}

// The large parser of the whole process, lent to one large load at a time.
class KeptParser {
 public:
  static KeptParser& Instance() {
    static KeptParser* kept = new KeptParser();  // never destroyed: loads during exit still find it
    return *kept;
  }

  std::unique_ptr<simdjson::dom::parser> Take() {
    MOXSpeedKept::Taking();
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mKept) return std::move(mKept);
    }
    return std::make_unique<simdjson::dom::parser>();
  }

  // Keeps the larger of the given parser and the kept one, its index pages marked free.
  void Give(std::unique_ptr<simdjson::dom::parser> iParser) noexcept {
    std::uint32_t* const index = Index(*iParser);
    if (!index || !MOXSpeedPages::MayReclaim(index, IndexBytes(*iParser))) return;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mKept && mKept->capacity() >= iParser->capacity()) return;
      std::swap(mKept, iParser);
    }
    MOXSpeedKept::Kept();
  }

 private:
  KeptParser() { MOXSpeedKept::OnIdle(&KeptParser::GiveBack); }
  static void GiveBack() noexcept {
    KeptParser& kept = Instance();
    std::unique_ptr<simdjson::dom::parser> parser;
    std::lock_guard<std::mutex> lock(kept.mMutex);
    parser.swap(kept.mKept);
  }

  std::mutex mMutex;
  std::unique_ptr<simdjson::dom::parser> mKept;
};

// A large parser's index goes on huge pages before it is first written.
simdjson::error_code MakeRoom(simdjson::dom::parser& ioParser, std::size_t iSize) noexcept {
  if (ioParser.capacity() >= iSize) return simdjson::SUCCESS;
  const simdjson::error_code error = ioParser.allocate(iSize);
  if (!error) MOXSpeedPages::PreferHugePages(Index(ioParser), IndexBytes(ioParser));
  return error;
}

}  // namespace

namespace MOXJsonParser {

simdjson::simdjson_result<simdjson::dom::element> ParseInto(simdjson::dom::document& ioDocument, const char* iText,
                                                            std::size_t iSize, bool iPadded) noexcept {
  if (iSize <= MOXSpeedKept::kLargestSmallText) return ThreadParser().parse_into_document(ioDocument, iText, iSize, !iPadded);
  std::unique_ptr<simdjson::dom::parser> parser;
  try {
    parser = KeptParser::Instance().Take();
  } catch (const std::bad_alloc&) {
    return simdjson::MEMALLOC;
  }
  simdjson::error_code error = MakeRoom(*parser, iSize);
  simdjson::dom::element root;
  if (!error) error = parser->parse_into_document(ioDocument, iText, iSize, !iPadded).get(root);
  KeptParser::Instance().Give(std::move(parser));
  if (error) return error;
  return root;
}

}  // namespace MOXJsonParser
