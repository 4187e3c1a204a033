#include "MOXAuthoringPrintAnswer.h"

#include <array>
#include <cstdio>

#include "MOXAuthoringTimeText.h"

namespace {
using ValueOf = std::string (*)(const MOXAuthoringResultRecord&);

struct Select {
  std::string_view expression;
  ValueOf value;
};

const std::array<Select, 8> kSelects{{
    {"to[DesignQualityResultToReference].from.name", [](const MOXAuthoringResultRecord& r) { return r.name; }},
    {"to[DesignQualityResultToReference].from.revision",
     [](const MOXAuthoringResultRecord& r) { return r.revision; }},
    {"to[DesignQualityResultToReference].from.physicalid",
     [](const MOXAuthoringResultRecord& r) { return r.physicalId; }},
    {"to[DesignQualityResultToReference].from.modified",
     [](const MOXAuthoringResultRecord& r) { return MOXAuthoringTimeText::Format(r.modified); }},
    {"to[DesignQualityResultToReference].from.owner", [](const MOXAuthoringResultRecord& r) { return r.owner; }},
    {"to[DesignQualityResultToReference].from.attribute[DesignQualityResultContent]",
     [](const MOXAuthoringResultRecord& r) { return r.Attribute("DesignQualityResultContent"); }},
    {"to[DesignQualityResultToReference].from.attribute[PLMProfileWeakRef]",
     [](const MOXAuthoringResultRecord& r) { return r.Attribute("PLMProfileWeakRef"); }},
    {"to[DesignQualityResultToReference].from.attribute[Title]",
     [](const MOXAuthoringResultRecord& r) { return r.Attribute("Title"); }},
}};

const Select* Find(std::string_view iExpression) {
  for (const Select& select : kSelects) {
    if (select.expression == iExpression) return &select;
  }
  return nullptr;
}
}  // namespace

const std::string& MOXAuthoringPrintAnswer::Relation() {
  static const std::string kRelation = "DesignQualityResultToReference";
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
      out += "\\n    ";
      out += expression;
      out += " = ";
      AppendEscaped(out, select->value(result));
    }
  }
  out += '"';
  return out;
}
