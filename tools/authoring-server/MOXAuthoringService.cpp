#include "MOXAuthoringService.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <initializer_list>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "MOXAuthoringPrintAnswer.h"
#include "MOXAuthoringWire.h"
#include "MOXPrintAnswerLayout.h"
#include "MOXSecurityContextText.h"

namespace {
using Object = rapidjson::Value;
namespace Wire = MOXAuthoringWire;

// Members that must be non-empty strings, appended to oValues in order; otherwise what is wrong.
std::optional<std::string> ReadStrings(const Object& iBody, std::initializer_list<const char*> iNames,
                                       std::vector<std::string>& oValues) {
  for (const char* name : iNames) {
    const auto found = iBody.FindMember(name);
    if (found == iBody.MemberEnd()) return std::string("missing member \"") + name + "\"";
    if (!found->value.IsString()) return std::string("member \"") + name + "\" is not a string";
    if (found->value.GetStringLength() == 0) return std::string("member \"") + name + "\" is empty";
    oValues.emplace_back(found->value.GetString(), found->value.GetStringLength());
  }
  return std::nullopt;
}

// The answer of a write: the action and the object it was about, plus what changed.
std::string Done(std::string_view iAction, const MOXAuthoringResultRecord& iResult,
                 std::initializer_list<std::pair<const char*, std::string>> iTexts,
                 std::initializer_list<std::pair<const char*, bool>> iFlags,
                 std::initializer_list<std::pair<const char*, std::int64_t>> iNumbers = {}) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  const auto text = [&](const char* iKey, std::string_view iValue) {
    writer.Key(iKey);
    writer.String(iValue.data(), static_cast<rapidjson::SizeType>(iValue.size()));
  };
  text(Wire::kAction, iAction);
  text(Wire::kType, iResult.type);
  text(Wire::kName, iResult.name);
  text(Wire::kRevision, iResult.revision);
  for (const auto& [key, value] : iTexts) text(key, value);
  for (const auto& [key, value] : iFlags) {
    writer.Key(key);
    writer.Bool(value);
  }
  for (const auto& [key, value] : iNumbers) {
    writer.Key(key);
    writer.Int64(value);
  }
  writer.EndObject();
  return buffer.GetString();
}

MOXAuthoringService::Reply NotFound(const MOXAuthoringResultRecord& iKey) {
  return MOXAuthoringService::Error(404, "no result " + iKey.type + " " + iKey.name + " " + iKey.revision);
}
}  // namespace

MOXAuthoringService::MOXAuthoringService(MOXAuthoringStore& iStore, std::string iOwner,
                                         std::function<std::int64_t()> iClock)
    : _store(iStore), _owner(std::move(iOwner)), _clock(std::move(iClock)) {}

MOXAuthoringService::Reply MOXAuthoringService::Error(int iStatus, std::string_view iMessage) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key(MOXAuthoringWire::kError);
  writer.String(iMessage.data(), static_cast<rapidjson::SizeType>(iMessage.size()));
  writer.EndObject();
  return Reply{iStatus, buffer.GetString(), {}};
}

namespace {
struct Request {
  const Object& body;
  MOXAuthoringResultRecord key;  // organization and space of the caller
  MOXAuthoringStore& store;
  const std::string& owner;
  const std::function<std::int64_t()>& clock;
};

using Reply = MOXAuthoringService::Reply;

// Reads name, revision, type and then iMore into the key and oMore.
std::optional<std::string> ReadKey(Request& ioRequest, std::initializer_list<const char*> iMore,
                                   std::vector<std::string>& oMore) {
  std::vector<std::string> values;
  if (auto problem = ReadStrings(ioRequest.body, {Wire::kName, Wire::kRevision, Wire::kType}, values)) {
    return problem;
  }
  ioRequest.key.name = values[0];
  ioRequest.key.revision = values[1];
  ioRequest.key.type = values[2];
  return ReadStrings(ioRequest.body, iMore, oMore);
}

std::optional<std::string> ReadAttributes(const Object& iBody, MOXAuthoringResultRecord& ioResult) {
  const auto attributes = iBody.FindMember(Wire::kAttributes);
  if (attributes == iBody.MemberEnd()) return "missing member \"attributes\"";
  const char* kShape = "member \"attributes\" is not an array of name and value strings";
  const auto& list = attributes->value;
  if (!list.IsArray() || list.Size() % 2 != 0) return kShape;
  std::set<std::string> names;
  for (rapidjson::SizeType i = 0; i < list.Size(); i += 2) {
    if (!list[i].IsString() || !list[i + 1].IsString() || list[i].GetStringLength() == 0) return kShape;
    std::string name(list[i].GetString(), list[i].GetStringLength());
    if (!names.insert(name).second) return "attribute \"" + name + "\" is given twice";
    ioResult.attributes.emplace_back(std::move(name), std::string(list[i + 1].GetString(), list[i + 1].GetStringLength()));
  }
  return std::nullopt;
}

Reply Create(Request& ioRequest) {
  std::vector<std::string> more;
  if (auto problem = ReadKey(ioRequest, {Wire::kPolicy}, more)) return MOXAuthoringService::Error(400, *problem);
  MOXAuthoringResultRecord& result = ioRequest.key;
  result.policy = more[0];
  if (auto problem = ReadAttributes(ioRequest.body, result)) return MOXAuthoringService::Error(400, *problem);
  result.owner = ioRequest.owner;
  result.created = result.modified = ioRequest.clock();
  if (ioRequest.store.Create(result) == MOXAuthoringStore::Outcome::Exists) {
    return MOXAuthoringService::Error(409, "a result " + result.type + " " + result.name + " " + result.revision +
                                               " exists already");
  }
  return Reply{200, Done(Wire::kCreate, result, {{"physicalid", result.physicalId}}, {{"created", true}}), Wire::kCreate};
}

Reply Connect(Request& ioRequest) {
  std::vector<std::string> more;
  if (auto problem = ReadKey(ioRequest, {Wire::kRelationName, Wire::kToId}, more)) {
    return MOXAuthoringService::Error(400, *problem);
  }
  const auto outcome = ioRequest.store.Connect(ioRequest.key, more[0], more[1]);
  if (outcome == MOXAuthoringStore::Outcome::NotFound) return NotFound(ioRequest.key);
  // Connecting twice changes nothing and says so.
  return Reply{200,
               Done(Wire::kConnect, ioRequest.key, {{Wire::kRelationName, more[0]}, {Wire::kToId, more[1]}},
                    {{"connected", outcome == MOXAuthoringStore::Outcome::Done}}),
               Wire::kConnect};
}

Reply Delete(Request& ioRequest) {
  std::vector<std::string> more;
  if (auto problem = ReadKey(ioRequest, {}, more)) return MOXAuthoringService::Error(400, *problem);
  std::int64_t connections = 0;
  if (ioRequest.store.Delete(ioRequest.key, connections) == MOXAuthoringStore::Outcome::NotFound) {
    return NotFound(ioRequest.key);
  }
  return Reply{200, Done(Wire::kDelete, ioRequest.key, {}, {{"deleted", true}}, {{"connections", connections}}),
               Wire::kDelete};
}

Reply Print(Request& ioRequest) {
  std::vector<std::string> values;
  if (auto problem = ReadStrings(ioRequest.body, {Wire::kId, Wire::kType}, values)) {
    return MOXAuthoringService::Error(400, *problem);
  }
  const auto select = ioRequest.body.FindMember(Wire::kSelect);
  if (select == ioRequest.body.MemberEnd()) return MOXAuthoringService::Error(400, "missing member \"select\"");
  if (!select->value.IsArray()) return MOXAuthoringService::Error(400, "member \"select\" is not an array");
  std::vector<std::string> selects;
  for (const auto& item : select->value.GetArray()) {
    if (!item.IsString()) return MOXAuthoringService::Error(400, "member \"select\" holds a value that is not a string");
    std::string expression(item.GetString(), item.GetStringLength());
    if (!MOXAuthoringPrintAnswer::IsKnownSelect(expression)) {
      return MOXAuthoringService::Error(400, "unknown select expression \"" + expression + "\"");
    }
    selects.push_back(std::move(expression));
  }
  const auto results = ioRequest.store.Attached(ioRequest.key, MOXAuthoringPrintAnswer::Relation(), values[0]);
  return Reply{200, MOXAuthoringPrintAnswer::Build(MOXPrintAnswerLayout::HeaderLine(values[1], values[0]), selects, results),
               Wire::kPrint};
}

struct Action {
  std::string_view name;
  Reply (*run)(Request&);
};
constexpr Action kActions[] = {
    {Wire::kCreate, Create}, {Wire::kConnect, Connect}, {Wire::kDelete, Delete}, {Wire::kPrint, Print}};
}  // namespace

MOXAuthoringService::Reply MOXAuthoringService::Handle(const std::string* iSecurityContext, std::string_view iBody) {
  const auto context = iSecurityContext ? MOXSecurityContextText::Split(*iSecurityContext) : std::nullopt;
  if (!context) return Error(401, "a SecurityContext header of role.organization.space is required");

  rapidjson::Document body;
  // Iterative: a deeply nested body must not exhaust the worker's stack.
  body.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(iBody.data(), iBody.size());
  if (body.HasParseError()) return Error(400, "the body is not JSON");
  if (!body.IsObject()) return Error(400, "the body is not a JSON object");
  std::vector<std::string> values;
  if (auto problem = ReadStrings(body, {Wire::kAction}, values)) return Error(400, *problem);

  for (const Action& action : kActions) {
    if (action.name != values[0]) continue;
    Request request{body, {}, _store, _owner, _clock};
    request.key.organization = context->organization;
    request.key.space = context->space;
    return action.run(request);
  }
  return Error(400, "unknown action \"" + values[0] + "\"");
}
