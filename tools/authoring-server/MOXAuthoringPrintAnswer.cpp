/*
 * Turns result values into one escaped JSON string, measuring each piece before writing it so that
 * a piece goes in whole or not at all. The constructor writes the opening quote and the header,
 * Add appends value lines and Finish closes the literal. Growth passes through Make, whose first
 * refusal stays in mStop and makes later calls to Add fail, so a caller checks Stopped before
 * using the text.
 */
#include "MOXAuthoringPrintAnswer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "MOXAuthoringWire.h"
#include "MOXModifiedDateText.h"
#include "MOXPrintAnswerLayout.h"

namespace {
using Column = MOXAuthoringStore::Field::Column;

namespace Layout = MOXPrintAnswerLayout;
namespace Wire = MOXAuthoringWire;

struct Select {
  std::string_view expression;
  MOXAuthoringStore::Field field;
};

// What each group reads, in group order.
const std::array<Select, Layout::kGroupCount> kSelects{{
    {Layout::SelectOf(Layout::NameGroup), {Column::Name, {}}},
    {Layout::SelectOf(Layout::RevisionGroup), {Column::Revision, {}}},
    {Layout::SelectOf(Layout::PhysicalIdGroup), {Column::PhysicalId, {}}},
    {Layout::SelectOf(Layout::ModifiedGroup), {Column::Modified, {}}},
    {Layout::SelectOf(Layout::OwnerGroup), {Column::Owner, {}}},
    {Layout::SelectOf(Layout::ContentGroup), {Column::Attribute, Wire::kContentAttribute}},
    {Layout::SelectOf(Layout::ProfileWeakRefGroup), {Column::Attribute, Wire::kProfileWeakRefAttribute}},
    {Layout::SelectOf(Layout::TitleGroup), {Column::Attribute, Wire::kTitleAttribute}},
}};

constexpr std::string_view kLineSeparator = Layout::kLineSeparator;
constexpr std::string_view kIndent = Layout::kValueLineIndent;
constexpr std::string_view kEquals = Layout::kValueSeparator;
// The budget is taken in steps of at least this, so that small answers ask it once.
constexpr std::size_t kBudgetStep = std::size_t{64} << 10;

// How long a text is once escaped, without writing it.
std::size_t EscapedSize(std::string_view iText) {
  std::size_t size = iText.size();
  for (const char c : iText) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\b' || c == '\f' || c == '\r' || c == '\t') size += 1;
    else if (byte < 0x20 || c == '\\') size += 5;
  }
  return size;
}
}  // namespace

const std::string& MOXAuthoringPrintAnswer::Relation() {
  static const std::string kRelation = Wire::kRelation;
  return kRelation;
}

// The comparison is exact, so a difference in case or spacing gives nothing.
std::optional<MOXAuthoringStore::Field> MOXAuthoringPrintAnswer::FieldOf(std::string_view iExpression) {
  for (const Select& select : kSelects) {
    if (select.expression == iExpression) return select.field;
  }
  return std::nullopt;
}

void MOXAuthoringPrintAnswer::AppendEscaped(std::string& ioOut, std::string_view iText) {
  for (const char c : iText) {
    // Plain char may be signed. UTF-8 bytes from 0x80 up would then be negative, pass the test for
    // control characters and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': ioOut += "\\\""; break;
      case '\b': ioOut += "\\b"; break;
      case '\f': ioOut += "\\f"; break;
      case '\r': ioOut += "\\r"; break;
      case '\t': ioOut += "\\t"; break;
      default:
        if (byte < 0x20 || c == '\\') {
          // Covers the line feed and the backslash: never a backslash followed by n.
          char escaped[8];
          // Writes six characters and a NUL, which fit the eight bytes.
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          ioOut += escaped;
        } else {
          ioOut += c;
        }
    }
  }
}

MOXAuthoringPrintAnswer::MOXAuthoringPrintAnswer(std::string_view iHeader, std::size_t iMaxBytes,
                                                 MOXAuthoringByteBudget::Hold& ioHold)
    : mMaxBytes(iMaxBytes), mHold(ioHold) {
  // Without room for the header mOut stays empty, and mStop tells why.
  if (!Make(EscapedSize(iHeader) + 2)) return;
  mOut += '"';
  AppendEscaped(mOut, iHeader);
}

bool MOXAuthoringPrintAnswer::Add(std::string_view iExpression, const MOXAuthoringStore::Field& iField,
                                  std::string_view iText, std::int64_t iNumber) {
  if (mStop != Stop::None) return false;
  // Declared outside the condition because iText views it until the line is appended. For the
  // Modified column the text comes from iNumber and the caller's iText is ignored.
  std::string date;
  if (iField.column == Column::Modified) iText = date = MOXModifiedDateText::Format(iNumber);
  // Measured after the date has replaced iText. The expression and separators are counted at plain
  // size because they are appended unescaped.
  if (!Make(kLineSeparator.size() + kIndent.size() + iExpression.size() + kEquals.size() + EscapedSize(iText))) {
    return false;
  }
  mOut += kLineSeparator;
  mOut += kIndent;
  mOut += iExpression;
  mOut += kEquals;
  AppendEscaped(mOut, iText);
  return true;
}

std::string MOXAuthoringPrintAnswer::Finish() {
  mOut += '"';  // room for it was made with the header
  return std::exchange(mOut, std::string());
}

bool MOXAuthoringPrintAnswer::Make(std::size_t iMore) {
  if (mStop != Stop::None) return false;
  // One byte stays for the closing quote.
  const std::size_t needed = mOut.size() + iMore + 1;
  if (needed > mMaxBytes) {
    mStop = Stop::TooLarge;
    return false;
  }
  if (needed <= mHold.Bytes()) return true;
  // Grows as a string would, by doubling, but holds from the budget what it allocates.
  const std::size_t target = std::min(mMaxBytes, std::max({needed, mHold.Bytes() * 2, kBudgetStep}));
  // The target is at least what is needed, which exceeds what is held, so the subtraction cannot
  // wrap. With 65536 held and 70000 needed the target is 131072, or mMaxBytes if that is lower.
  if (!mHold.Grow(target - mHold.Bytes())) {
    mStop = Stop::NoBudget;
    return false;
  }
  // Reserving only after the budget has agreed keeps the string from allocating ahead of it.
  mOut.reserve(mHold.Bytes());
  return true;
}
