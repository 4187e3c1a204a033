#include "MOXAuthoringPrintAnswer.h"

#include <array>
#include <cstdio>

#include "MOXAuthoringWire.h"
#include "MOXModifiedDateText.h"
#include "MOXPrintAnswerLayout.h"

namespace {
namespace Layout = MOXPrintAnswerLayout;
using ValueOf = std::string (*)(const MOXAuthoringResultRecord&);

struct Select {
  std::string_view expression;
  ValueOf value;
};

// The value of each group, in group order.
const std::array<Select, Layout::kGroupCount> kSelects{{
    {Layout::SelectOf(Layout::kNameGroup), [](const MOXAuthoringResultRecord& r) { return r.name; }},
    {Layout::SelectOf(Layout::kRevisionGroup), [](const MOXAuthoringResultRecord& r) { return r.revision; }},
    {Layout::SelectOf(Layout::kPhysicalIdGroup), [](const MOXAuthoringResultRecord& r) { return r.physicalId; }},
    {Layout::SelectOf(Layout::kModifiedGroup),
     [](const MOXAuthoringResultRecord& r) { return MOXModifiedDateText::Format(r.modified); }},
    {Layout::SelectOf(Layout::kOwnerGroup), [](const MOXAuthoringResultRecord& r) { return r.owner; }},
    {Layout::SelectOf(Layout::kContentGroup),
     [](const MOXAuthoringResultRecord& r) { return r.Attribute(MOXAuthoringWire::kContentAttribute); }},
    {Layout::SelectOf(Layout::kProfileWeakRefGroup),
     [](const MOXAuthoringResultRecord& r) { return r.Attribute(MOXAuthoringWire::kProfileWeakRefAttribute); }},
    {Layout::SelectOf(Layout::kTitleGroup),
     [](const MOXAuthoringResultRecord& r) { return r.Attribute(MOXAuthoringWire::kTitleAttribute); }},
}};

const Select* Find(std::string_view iExpression) {
  for (const Select& select : kSelects) {
    if (select.expression == iExpression) return &select;
  }
  return nullptr;
}
}  // namespace

const std::string& MOXAuthoringPrintAnswer::Relation() {
  static const std::string kRelation = MOXAuthoringWire::kRelation;
  return kRelation;
}

bool MOXAuthoringPrintAnswer::IsKnownSelect(std::string_view iExpression) { return Find(iExpression) != nullptr; }

void MOXAuthoringPrintAnswer::AppendEscaped(std::string& ioOut, std::string_view iText) {
  for (const char c : iText) {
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
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          ioOut += escaped;
        } else {
          ioOut += c;
        }
    }
  }
}

std::string MOXAuthoringPrintAnswer::Build(std::string_view iHeader, const std::vector<std::string>& iSelects,
                                           const std::vector<MOXAuthoringResultRecord>& iResults) {
  std::string out = "\"";
  AppendEscaped(out, iHeader);
  for (const std::string& expression : iSelects) {
    const Select* select = Find(expression);
    if (!select) continue;
    for (const MOXAuthoringResultRecord& result : iResults) {
      out += Layout::kLineSeparator;
      out += Layout::kValueLineIndent;
      out += expression;
      out += Layout::kValueSeparator;
      AppendEscaped(out, select->value(result));
    }
  }
  out += '"';
  return out;
}
