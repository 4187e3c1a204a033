#include "MOXBenchBodies.h"

#include <initializer_list>
#include <string_view>
#include <utility>
#include "MOXAuthoringWire.h"
#include "MOXPrintAnswerLayout.h"
#include "MOXUuid.h"

namespace {
namespace Wire = MOXAuthoringWire;

// A JSON string literal of iText (its quotes and backslashes escaped).
std::string Quoted(std::string_view iText) {
  std::string out = "\"";
  for (const char c : iText) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// A JSON object of the members given, in their order; each value is JSON text already. Built by
// appending: a concatenated temporary trips a false -Wrestrict of g++ 12 at -O3.
std::string Object(std::initializer_list<std::pair<std::string_view, std::string>> iMembers) {
  std::string out = "{";
  for (const auto& [name, value] : iMembers) {
    if (out.size() > 1) out += ',';
    out += Quoted(name);
    out += ':';
    out += value;
  }
  out += '}';
  return out;
}

// A JSON array of the texts given.
std::string Strings(std::initializer_list<std::string_view> iTexts) {
  std::string out = "[";
  for (const std::string_view text : iTexts) {
    if (out.size() > 1) out += ',';
    out += Quoted(text);
  }
  out += ']';
  return out;
}
}  // namespace

std::string MOXBenchBodies::NewName() {
  char text[64] = {};
  MOXUuid().UUID_to_chaine(text);
  return text;
}

std::string MOXBenchBodies::Create(const std::string& iName, const std::string& iContent, const std::string& iWeakRef) {
  return Object({{Wire::kAction, Quoted(Wire::kCreate)},
                 {Wire::kName, Quoted(iName)},
                 {Wire::kRevision, Quoted(Wire::kFirstRevision)},
                 {Wire::kType, Quoted(Wire::kResultType)},
                 {Wire::kPolicy, Quoted(Wire::kResultPolicy)},
                 {Wire::kAttributes, Strings({Wire::kTitleAttribute, iName, Wire::kContentAttribute, iContent,
                                              Wire::kProfileWeakRefAttribute, iWeakRef})}});
}

std::string MOXBenchBodies::Connect(const std::string& iName, const std::string& iReferenceId) {
  return Object({{Wire::kAction, Quoted(Wire::kConnect)},
                 {Wire::kName, Quoted(iName)},
                 {Wire::kRevision, Quoted(Wire::kFirstRevision)},
                 {Wire::kType, Quoted(Wire::kResultType)},
                 {Wire::kRelationName, Quoted(Wire::kRelation)},
                 {Wire::kToId, Quoted(iReferenceId)},
                 {Wire::kDelimiter, Quoted(Wire::kConnectDelimiter)}});
}

std::string MOXBenchBodies::Print(const std::string& iReferenceId) {
  std::string select = "[";
  for (const std::string_view expression : MOXPrintAnswerLayout::kSelects) {
    if (select.size() > 1) select += ',';
    select += Quoted(expression);
  }
  select += ']';
  return Object({{Wire::kAction, Quoted(Wire::kPrint)},
                 {Wire::kDelimiter, Quoted(Wire::kPrintDelimiter)},
                 {Wire::kId, Quoted(iReferenceId)},
                 {Wire::kType, Quoted(Wire::kReferenceType)},
                 {Wire::kSelect, std::move(select)}});
}
