#pragma once
// The JSON writer the report formats share: pretty-printed to the stream in pieces, every text made
// valid UTF-8 first and each piece passed through the caller's filter (moxdq's escaping of texts that
// could steer a terminal) before it goes out.
#include <rapidjson/prettywriter.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "MOXDqReport.h"
#include "MOXDqReportCheckLayouts.h"
#include "MOXDqReportJson.h"
#include "MOXDqReportParts.h"
#include "MOXJsonUnescapedRun.h"
#include "MOXUtf8.h"

// A piece of a document laid apart, kept until it is handed on.
struct MOXDqReportJsonPiece {
  std::unique_ptr<char[]> bytes;
  std::size_t size;
  std::string_view View() const noexcept { return std::string_view(bytes.get(), size); }
};

// The output stream RapidJSON writes to: a buffer handed on in pieces of about 64 KiB, to the output
// or kept for later. RapidJSON reserves room before each token and then writes it unchecked, so a
// piece is only ever cut between tokens (or before a single ASCII byte), never inside a UTF-8 sequence.
class MOXDqReportJsonPieces {
 public:
  using Ch = char;
  MOXDqReportJsonPieces(std::ostream& oOut, const MOXDqReportOptions::Filter& iFilter)
      : mOut(&oOut), mFilter(&iFilter), mBuffer(new char[kPiece]), mEnd(mBuffer.get() + kPiece), mAt(mBuffer.get()) {}
  // The pieces kept in oKept, unfiltered, for a writer that hands them on later (Hand).
  explicit MOXDqReportJsonPieces(std::vector<MOXDqReportJsonPiece>& oKept)
      : mKept(&oKept), mBuffer(new char[kPiece]), mEnd(mBuffer.get() + kPiece), mAt(mBuffer.get()) {}
  void Put(char iByte) {
    if (mAt == mEnd) Room(1, static_cast<unsigned char>(iByte) < 0x80);
    *mAt++ = iByte;
  }
  // Room for iCount bytes that PutUnsafe then writes; called where a token starts.
  void Reserve(std::size_t iCount) {
    if (static_cast<std::size_t>(mEnd - mAt) < iCount) Room(iCount, true);
  }
  void PutUnsafe(char iByte) { *mAt++ = iByte; }
  // Bytes in reserved room.
  void WriteUnsafe(const char* iBytes, std::size_t iCount) {
    std::memcpy(mAt, iBytes, iCount);
    mAt += iCount;
  }
  // A run of one ASCII byte (the indentation), at once.
  void PutRun(char iByte, std::size_t iCount) {
    Reserve(iCount);
    std::memset(mAt, iByte, iCount);
    mAt += iCount;
  }
  void Flush() {
    const std::size_t size = static_cast<std::size_t>(mAt - mBuffer.get());
    mFlushed += size;
    if (mKept) {
      if (size == 0) return;
      mKept->push_back(MOXDqReportJsonPiece{std::move(mBuffer), size});
      mBuffer.reset(new char[kPiece]);
      mEnd = mBuffer.get() + kPiece;
    } else {
      Out(std::string_view(mBuffer.get(), size));
    }
    mAt = mBuffer.get();
  }
  // A piece another stream kept, on after what this one has written so far.
  void Hand(std::string_view iPiece) {
    Flush();
    Out(iPiece);
    mFlushed += iPiece.size();
  }
  // How many bytes have been written, for Since.
  std::uint64_t Written() const noexcept { return mFlushed + static_cast<std::uint64_t>(mAt - mBuffer.get()); }
  // The bytes written from iMark (a Written() count) on, while they are all still in the buffer;
  // empty once part of them has gone out.
  std::string_view Since(std::uint64_t iMark) const noexcept {
    if (iMark < mFlushed) return {};
    const char* const from = mBuffer.get() + (iMark - mFlushed);
    return std::string_view(from, static_cast<std::size_t>(mAt - from));
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;

  void Out(std::string_view iPiece) {
    if (*mFilter) *mOut << (*mFilter)(iPiece);
    else mOut->write(iPiece.data(), static_cast<std::streamsize>(iPiece.size()));
  }

  // At least iCount free bytes: the piece so far goes out when it may be cut here, and the buffer
  // grows when that is not enough (a long text, or a cut that would split a sequence).
  void Room(std::size_t iCount, bool iMayCut) {
    if (iMayCut) Flush();
    const std::size_t used = static_cast<std::size_t>(mAt - mBuffer.get());
    const std::size_t size = static_cast<std::size_t>(mEnd - mBuffer.get());
    if (size - used >= iCount) return;
    const std::size_t grown = std::max(size * 2, used + iCount);
    std::unique_ptr<char[]> buffer(new char[grown]);
    std::memcpy(buffer.get(), mBuffer.get(), used);
    mBuffer = std::move(buffer);
    mEnd = mBuffer.get() + grown;
    mAt = mBuffer.get() + used;
  }

  std::ostream* mOut = nullptr;
  const MOXDqReportOptions::Filter* mFilter = nullptr;
  std::vector<MOXDqReportJsonPiece>* mKept = nullptr;  // set: pieces kept, not handed on
  std::unique_ptr<char[]> mBuffer;
  char* mEnd;
  char* mAt;
  std::uint64_t mFlushed = 0;  // bytes handed on
};

// RapidJSON finds these by the stream's type: tokens go straight into the buffer, the indentation at once.
inline void PutReserve(MOXDqReportJsonPieces& ioStream, std::size_t iCount) { ioStream.Reserve(iCount); }
inline void PutUnsafe(MOXDqReportJsonPieces& ioStream, char iByte) { ioStream.PutUnsafe(iByte); }
inline void PutN(MOXDqReportJsonPieces& ioStream, char iByte, std::size_t iCount) { ioStream.PutRun(iByte, iCount); }

namespace rapidjson {
// RapidJSON's hook for writing the part of a text that needs no escape: here at once, not a byte at
// a time (the text's room is reserved already). It stops before the next quote, backslash or control.
template <>
inline bool Writer<MOXDqReportJsonPieces>::ScanWriteUnescapedString(StringStream& ioText, size_t iLength) {
  const char* const end = ioText.head_ + iLength;
  const char* const stop = MOXJsonUnescapedRunEnd(ioText.src_, end);
  os_->WriteUnsafe(ioText.src_, static_cast<std::size_t>(stop - ioText.src_));
  ioText.src_ = stop;
  return stop < end;
}

// A value the caller laid out itself (RawValue), at once rather than a byte at a time; the room is
// reserved where the value starts, so a piece is cut before it, never inside.
template <>
inline bool Writer<MOXDqReportJsonPieces>::WriteRawValue(const char* iJson, size_t iLength) {
  os_->Reserve(iLength);
  os_->WriteUnsafe(iJson, iLength);
  return true;
}
}  // namespace rapidjson

// The indented writer, which can also lay a part of a document on its own: it starts inside the
// containers the part lies in, as the writer of the whole stands there, and so writes the same bytes.
class MOXDqReportJsonIndented : public rapidjson::PrettyWriter<MOXDqReportJsonPieces> {
 public:
  using PrettyWriter::PrettyWriter;
  // An open container as the writer keeps it: what goes before the next value depends only on whether
  // it is an array and on how many values (an object's keys counted) it holds.
  struct Open {
    bool array;
    std::size_t values;
  };
  // The containers open now, outermost first.
  std::vector<Open> Levels() const {
    std::vector<Open> open;
    for (const Level* level = level_stack_.template Bottom<Level>(); level <= level_stack_.template Top<Level>(); ++level)
      open.push_back(Open{level->inArray, level->valueCount});
    return open;
  }
  // Starts inside iOpen, outermost first, as though this writer had opened them.
  void Resume(const std::vector<Open>& iOpen) {
    for (const Open& open : iOpen) (new (level_stack_.template Push<Level>()) Level(open.array))->valueCount = open.values;
  }
  // A value of the innermost container that another writer laid, counted as though written here.
  void Counted() { ++level_stack_.template Top<Level>()->valueCount; }
};

// Indented by default; rapidjson::Writer<MOXDqReportJsonPieces> writes compact.
template <typename RawWriter = MOXDqReportJsonIndented>
class MOXDqReportJsonWriter {
 public:
  MOXDqReportJsonWriter(std::ostream& oOut, const MOXDqReportOptions::Filter& iFilter)
      : mStream(oOut, iFilter), mWriter(mStream) {
    if constexpr (kIndented) mWriter.SetIndent(' ', 2);
  }
  // A part laid apart: its pieces kept in oKept.
  explicit MOXDqReportJsonWriter(std::vector<MOXDqReportJsonPiece>& oKept) : mStream(oKept), mWriter(mStream) {
    if constexpr (kIndented) mWriter.SetIndent(' ', 2);
  }

  RawWriter& Raw() { return mWriter; }
  const MOXDqReportJsonPieces& Stream() const noexcept { return mStream; }
  MOXDqReportJsonPieces& Stream() noexcept { return mStream; }
  // A value the caller laid out itself, in parts written one after another straight into the
  // stream's room: the writer puts what goes before a value (a comma, a line, its indentation), then
  // the parts follow, with no copy of the whole made first (a log's results are most of its bytes).
  void Laid(rapidjson::Type iType, std::initializer_list<std::string_view> iParts) {
    std::size_t size = 0;
    for (const std::string_view part : iParts) size += part.size();
    mWriter.RawValue("", 0, iType);
    mStream.Reserve(size);
    for (const std::string_view part : iParts) mStream.WriteUnsafe(part.data(), part.size());
  }
  static constexpr bool kIndented = std::is_same_v<RawWriter, MOXDqReportJsonIndented>;

  void Key(std::string_view iName) { mWriter.Key(iName.data(), static_cast<rapidjson::SizeType>(iName.size())); }
  void Text(std::string_view iText) {
    if (MOXUtf8::IsValid(iText)) {
      mWriter.String(iText.data(), static_cast<rapidjson::SizeType>(iText.size()));
      return;
    }
    const std::string valid = MOXUtf8::Repaired(iText);
    mWriter.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
  }
  void Text(const char* iName, std::string_view iText) {
    Key(iName);
    Text(iText);
  }
  // The text as it is, for a layout that leaves bytes that are not UTF-8 to the filter.
  void Verbatim(const char* iName, std::string_view iText) {
    Key(iName);
    mWriter.String(iText.data(), static_cast<rapidjson::SizeType>(iText.size()));
  }
  // A member object whose members iMembers() writes.
  template <typename Members>
  void Member(const char* iName, Members&& iMembers) {
    Key(iName);
    mWriter.StartObject();
    iMembers();
    mWriter.EndObject();
  }
  // Several text members of the open object, in order.
  void Texts(std::initializer_list<std::pair<const char*, std::string_view>> iMembers) {
    for (const auto& [name, text] : iMembers) Text(name, text);
  }
  // An ISO 8601 date, null when there is none.
  void Date(const char* iName, std::string_view iIso) {
    Key(iName);
    if (iIso.empty()) mWriter.Null();
    else Text(iIso);
  }
  // The object a result is attached to, as a member object.
  void Object(const char* iName, const MOXDqReport::Heading& iHeading) {
    Member(iName, [&] { Texts({{"instance", iHeading.objectLabel}, {"physicalid", iHeading.objectId}}); });
  }
  void Number(const char* iName, long long iValue) {
    Key(iName);
    mWriter.Int64(iValue);
  }
  // A check's weight, null when the content records none.
  void Weight(const char* iName, const MOXDqReport::Check& iCheck) {
    Key(iName);
    if (iCheck.hasWeight) mWriter.Int(iCheck.weight);
    else mWriter.Null();
  }
  // Null when there is no value.
  void Score(const char* iName, const std::optional<double>& iScore) {
    Key(iName);
    if (iScore) mWriter.Double(*iScore);
    else mWriter.Null();
  }
  // The counts of a tally as members of the open object.
  void Counts(const MOXDqReport::Tally& iTally) {
    Number("passed", iTally.passed);
    Number("failed", iTally.failed);
    Number("other", iTally.other);
    Number("passedWeight", iTally.passedWeight);
    Number("failedWeight", iTally.failedWeight);
    Number("otherWeight", iTally.otherWeight);
    Number("judgedWeight", iTally.JudgedWeight());
  }
  void Flush() { mStream.Flush(); }

 private:
  MOXDqReportJsonPieces mStream;
  RawWriter mWriter;
};

// Writes a document that nests as deep as iReport's tree: indented, or compact when the tree is deeper
// than the indented levels (each level widens the indentation of every line below it). iWrite is
// called with the writer; the document is flushed after it.
template <typename Write>
void MOXDqReportJsonNested(const MOXDqReport& iReport, const MOXDqReportOptions::Filter& iFilter, std::ostream& oOut,
                           Write&& iWrite) {
  if (iReport.Depth() <= MOXDqReport::kIndentedLevels) {
    MOXDqReportJsonWriter<> json(oOut, iFilter);
    iWrite(json);
    json.Flush();
  } else {
    MOXDqReportJsonWriter<rapidjson::Writer<MOXDqReportJsonPieces>> json(oOut, iFilter);
    iWrite(json);
    json.Flush();
  }
}

// The nodes [iFrom, iTo) of the report's tree (MOXDqReportJsonTree) with the closings that fall among them.
template <typename Json, typename NodeMembers, typename CheckMembers>
void MOXDqReportJsonTreePart(const MOXDqReport& iReport, Json& ioJson, int iFrom, int iTo, NodeMembers& iNode,
                             CheckMembers& iCheck) {
  auto& raw = ioJson.Raw();
  MOXDqReportCheckLayouts layouts;
  iReport.WalkPart(
      iFrom, iTo,
      [&](int iIndex, const std::string& iPath) {
        const MOXDqReport::Node& node = iReport.Nodes()[iIndex];
        raw.StartObject();
        iNode(ioJson, node, iPath);
        ioJson.Key("checks");
        raw.StartArray();
        const int depth = Json::kIndented ? node.depth : 0;
        for (int c = node.firstCheck; c < node.endCheck; ++c) {
          const MOXDqReport::Check& check = iReport.Checks()[c];
          const MOXDqReportCheckLayouts::Key key = MOXDqReportCheckLayouts::KeyOf(check, depth);
          if (const std::string_view laid = layouts.Find(key); !laid.empty()) {
            raw.RawValue(laid.data(), laid.size(), rapidjson::kObjectType);
            continue;
          }
          raw.StartObject();
          const std::uint64_t start = ioJson.Stream().Written() - 1;  // the brace just written
          iCheck(ioJson, check);
          raw.EndObject();
          layouts.Keep(key, ioJson.Stream().Since(start));
        }
        raw.EndArray();
        ioJson.Key("children");
        raw.StartArray();
      },
      [&](int) {
        raw.EndArray();
        raw.EndObject();
      });
}

// Lays the nodes between iCuts (MOXDqReportParts::Cuts) in parts, each by an indented writer of its
// own that starts inside the containers iOpenAt(part) gives, as the writer of the whole stands there,
// with iLay(writer, from, to); their pieces go out in order after what ioJson has written.
template <typename Json, typename OpenAt, typename Lay>
void MOXDqReportJsonParts(Json& ioJson, const std::vector<int>& iCuts, OpenAt&& iOpenAt, Lay&& iLay) {
  MOXDqReportParts::Run(
      iCuts.size() - 1,
      [&](std::size_t iPart) {
        std::vector<MOXDqReportJsonPiece> pieces;
        Json part(pieces);
        part.Raw().Resume(iOpenAt(iPart));
        iLay(part, iCuts[iPart], iCuts[iPart + 1]);
        part.Flush();
        return pieces;
      },
      [&](std::vector<MOXDqReportJsonPiece>&& iPieces) {
        for (const MOXDqReportJsonPiece& piece : iPieces) ioJson.Stream().Hand(piece.View());
      });
}

// Where the indented writer of the whole stands when node iNode opens: inside iDocument, then each
// ancestor's object (its "children" key written) and that object's "children" array (holding a value
// once a child is open, or when iNode is not the first child).
inline std::vector<MOXDqReportJsonIndented::Open> MOXDqReportJsonOpenAround(const MOXDqReport& iReport, int iNode,
                                                                            MOXDqReportJsonIndented::Open iDocument) {
  std::vector<int> above;
  for (int node = iReport.Nodes()[iNode].parent; node >= 0; node = iReport.Nodes()[node].parent) above.push_back(node);
  std::vector<MOXDqReportJsonIndented::Open> open{iDocument};
  for (auto node = above.rbegin(); node != above.rend(); ++node) {
    open.push_back({false, 1});
    const bool first = *node == iReport.Nodes()[iNode].parent && iNode == *node + 1;
    open.push_back({true, first ? 0u : 1u});
  }
  return open;
}

// The report's tree as nested objects under "tree" (null for an empty report): each node's own
// members as iNode(json, node, path) writes them, then its "checks" (each an object of
// iCheck(json, check)'s members, which depend on the check alone) and its "children". A large
// indented tree is laid in parts on a few threads (MOXDqReportParts), so the members may be written
// by a writer other than ioJson: they write to the one they are given.
template <typename Json, typename NodeMembers, typename CheckMembers>
void MOXDqReportJsonTree(const MOXDqReport& iReport, Json& ioJson, NodeMembers&& iNode, CheckMembers&& iCheck) {
  ioJson.Key("tree");
  if (iReport.Empty()) {
    ioJson.Raw().Null();
    return;
  }
  const int count = static_cast<int>(iReport.Nodes().size());
  if constexpr (Json::kIndented) {
    const std::vector<int> cuts = MOXDqReportParts::Cuts(iReport);
    if (cuts.size() > 2) {
      const MOXDqReportJsonIndented::Open document = ioJson.Raw().Levels().back();
      MOXDqReportJsonParts(
          ioJson, cuts, [&](std::size_t iPart) { return MOXDqReportJsonOpenAround(iReport, cuts[iPart], document); },
          [&](Json& ioPart, int iFrom, int iTo) { MOXDqReportJsonTreePart(iReport, ioPart, iFrom, iTo, iNode, iCheck); });
      ioJson.Raw().Counted();
      return;
    }
  }
  MOXDqReportJsonTreePart(iReport, ioJson, 0, count, iNode, iCheck);
}
