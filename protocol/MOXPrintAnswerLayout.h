#pragma once
// The "print" request's select list and the layout of its answer: one JSON string literal whose raw
// text is a header line ("type id"), then one group of lines per select expression in the order
// asked, one line per result in each: four blanks, the expression, " = ", the value. Lines are
// joined by a backslash followed by n, two characters in the raw text, never a decoded line feed.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "MOXAuthoringWire.h"

namespace MOXPrintAnswerLayout {

// Groups in answer order, numbered from 1 as the readers count them.
enum Group : int {
  NameGroup = 1,
  RevisionGroup,
  PhysicalIdGroup,
  ModifiedGroup,
  OwnerGroup,
  ContentGroup,
  ProfileWeakRefGroup,
  TitleGroup,
};
inline constexpr int kGroupCount = 8;

// The select expressions, one per group in group order.
inline constexpr std::array<std::string_view, kGroupCount> kSelects = {
    "to[DesignQualityResultToReference].from.name",
    "to[DesignQualityResultToReference].from.revision",
    "to[DesignQualityResultToReference].from.physicalid",
    "to[DesignQualityResultToReference].from.modified",
    "to[DesignQualityResultToReference].from.owner",
    "to[DesignQualityResultToReference].from.attribute[DesignQualityResultContent]",
    "to[DesignQualityResultToReference].from.attribute[PLMProfileWeakRef]",
    "to[DesignQualityResultToReference].from.attribute[Title]",
};

inline constexpr char kLineSeparator[] = "\\n";
inline constexpr char kValueLineIndent[] = "    ";
inline constexpr char kValueSeparator[] = " = ";
// Between the header's type and id.
inline constexpr char kHeaderSeparator[] = " ";

constexpr std::string_view SelectOf(Group iGroup) { return kSelects[static_cast<std::size_t>(iGroup - 1)]; }

// Bytes before a value in a line of the group: indent, expression, separator. The expressions are
// ASCII, so bytes and characters are one.
constexpr std::size_t PrefixLength(Group iGroup) {
  return std::string_view(kValueLineIndent).size() + SelectOf(iGroup).size() + std::string_view(kValueSeparator).size();
}

// The relation is spelled once more inside each expression, and the attributes too: held together here.
constexpr bool ReadsFromTheRelation(std::string_view iSelect) {
  return iSelect.starts_with("to[") && iSelect.substr(3).starts_with(MOXAuthoringWire::kRelation) &&
         iSelect.substr(3 + std::string_view(MOXAuthoringWire::kRelation).size()).starts_with("].from.");
}
constexpr bool SelectsAttribute(Group iGroup, std::string_view iAttribute) {
  const std::string_view select = SelectOf(iGroup);
  return select.ends_with("]") && select.substr(0, select.size() - 1).ends_with(iAttribute) &&
         select.substr(0, select.size() - 1 - iAttribute.size()).ends_with(".attribute[");
}
static_assert([] {
  for (const std::string_view select : kSelects)
    if (!ReadsFromTheRelation(select)) return false;
  return true;
}());
static_assert(SelectsAttribute(ContentGroup, MOXAuthoringWire::kContentAttribute));
static_assert(SelectsAttribute(ProfileWeakRefGroup, MOXAuthoringWire::kProfileWeakRefAttribute));
static_assert(SelectsAttribute(TitleGroup, MOXAuthoringWire::kTitleAttribute));

// The answer's first line.
inline std::string HeaderLine(std::string_view iType, std::string_view iId) {
  std::string line(iType);
  line += kHeaderSeparator;
  line += iId;
  return line;
}

}  // namespace MOXPrintAnswerLayout
