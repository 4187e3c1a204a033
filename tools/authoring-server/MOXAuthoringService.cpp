/*
 * Turns one authoring request into a JSON reply with an HTTP status. Handle checks the security
 * context, reads the body, looks the action up in kActions and runs it on a Request that bundles
 * the body, the caller's key and what the service was built with. The readers return what is wrong
 * with the input as text, which the actions answer with 400; store failures travel as exceptions
 * to Handle, where StoreFailed translates them. Attributes and select expressions are views into
 * the request, so the body must stay unchanged until the action has returned.
 */
#include "MOXAuthoringService.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "MOXAuthoringPrintAnswer.h"
#include "MOXAuthoringRequestBody.h"
#include "MOXAuthoringWire.h"
#include "MOXPrintAnswerLayout.h"
#include "MOXSecurityContextText.h"

namespace {
using Body = MOXAuthoringRequestBody;
namespace Wire = MOXAuthoringWire;

// Every member that an action reads; no other is kept while reading a body.
constexpr std::string_view kMembers[] = {Wire::kAction, Wire::kName,         Wire::kRevision, Wire::kType,
                                         Wire::kPolicy, Wire::kAttributes,   Wire::kRelationName, Wire::kToId,
                                         Wire::kId,     Wire::kSelect};

// Members that must be non-empty strings, appended to oValues in order; otherwise what is wrong.
std::optional<std::string> ReadStrings(const Body& iBody, std::initializer_list<const char*> iNames,
                                       std::vector<std::string>& oValues) {
  // Stops at the first problem, with the earlier values already appended. Callers may index
  // oValues by the position of a name only when nothing is returned.
  for (const char* name : iNames) {
    const Body::Member& found = iBody.Find(name);
    if (found.kind == Body::Kind::Missing) return std::string("missing member \"") + name + "\"";
    if (found.kind != Body::Kind::String) return std::string("member \"") + name + "\" is not a string";
    if (found.text.empty()) return std::string("member \"") + name + "\" is empty";
    oValues.emplace_back(found.text);
  }
  return std::nullopt;
}

// A member that must be an array of strings; otherwise what is wrong.
std::optional<std::string> ReadList(const Body& iBody, const char* iName) {
  // Gives only the verdict; callers fetch the items themselves with Find.
  const Body::Member& found = iBody.Find(iName);
  if (found.kind == Body::Kind::Missing) return std::string("missing member \"") + iName + "\"";
  if (found.kind != Body::Kind::List) return std::string("member \"") + iName + "\" is not an array of strings";
  if (found.tooLong) {
    return std::string("member \"") + iName + "\" holds more than " + std::to_string(Body::kMaxListItems) +
           " values";
  }
  return std::nullopt;
}

// The answer of a write: the action and the object it was about, plus what changed.
std::string Done(std::string_view iAction, const MOXAuthoringResultRecord& iResult,
                 std::initializer_list<std::pair<const char*, std::string>> iTexts,
                 std::initializer_list<std::pair<const char*, bool>> iFlags,
                 std::initializer_list<std::pair<const char*, std::int64_t>> iNumbers = {}) {
  // The members come in a fixed order: action, type, name, revision, then texts, flags and
  // numbers.
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  const auto text = [&](const char* iKey, std::string_view iValue) {
    writer.Key(iKey);
    // The length is passed so that a value with a NUL character inside is written whole.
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
                                         std::function<std::int64_t()> iClock, Limits iLimits)
    : mStore(iStore), mOwner(std::move(iOwner)), mClock(std::move(iClock)), mLimits(iLimits) {}

MOXAuthoringService::Reply MOXAuthoringService::Error(int iStatus, std::string_view iMessage) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key(Wire::kError);
  writer.String(iMessage.data(), static_cast<rapidjson::SizeType>(iMessage.size()));
  writer.EndObject();
  // An error carries no action, no retry time and no hold; Busy and StoreFailed add the retry time
  // afterwards.
  return Reply{iStatus, buffer.GetString(), {}, 0, {}};
}

MOXAuthoringService::Reply MOXAuthoringService::Ok(std::string iBody, std::string iAction) {
  return Reply{200, std::move(iBody), std::move(iAction), 0, {}};
}

MOXAuthoringService::Reply MOXAuthoringService::Busy() {
  Reply reply = Error(503, "the server holds as many requests and answers as it may; ask again shortly");
  reply.retryAfterSeconds = 1;
  return reply;
}

MOXAuthoringService::Reply MOXAuthoringService::StoreFailed(const MOXAuthoringStoreError& iError) {
  using Kind = MOXAuthoringStoreError::Kind;
  // The one kind that the request itself causes. Repeating it would fail again, so it gets 400
  // without Retry-After, and only here does the client see the store's own text.
  if (iError.GetKind() == Kind::Refused) {
    return Error(400, std::string("the database cannot store a value of the request: ") + iError.what());
  }
  // Where the database is and what it said stays in the server's log: the client learns what to do.
  const char* why = "";
  switch (iError.GetKind()) {
    case Kind::Conflict: why = "the database stayed busy with other writes; ask again shortly"; break;
    case Kind::Lost: why = "the connection to the database broke; ask again shortly"; break;
    // The client cannot tell whether to repeat, so a repeat has to be readable. If the first try
    // was stored, a second create gives 409, a second delete 404, and a second connect succeeds
    // with its connected flag false.
    case Kind::CommitUnknown:
      why = "the connection to the database broke while the write was committed: it may or may not be stored; "
            "ask again shortly (a create that was stored is then answered 409)";
      break;
    case Kind::Unreachable: why = "the database cannot be reached; ask again shortly"; break;
    // Already answered above, so this case is not reached.
    case Kind::Refused: break;
  }
  Reply reply = Error(503, why);
  reply.retryAfterSeconds = 1;
  return reply;
}

namespace {
// Lives for one call of Handle and borrows everything but the key. The key is filled in two steps:
// organization and space by Handle, name, revision and type by ReadKey. Print uses it with the
// first two alone.
struct Request {
  const Body& body;
  MOXAuthoringResultRecord key;  // organization and space of the caller
  MOXAuthoringStore& store;
  const std::string& owner;
  const std::function<std::int64_t()>& clock;
  const MOXAuthoringService::Limits& limits;
};

using Reply = MOXAuthoringService::Reply;

// Reads name, revision, type and then iMore into the key and oMore.
std::optional<std::string> ReadKey(Request& ioRequest, std::initializer_list<const char*> iMore,
                                   std::vector<std::string>& oMore) {
  // The three key members go into a vector of their own, so that oMore starts at index 0 with the
  // first name of iMore. The key is set before iMore is checked; callers drop the whole request
  // when a problem comes back.
  std::vector<std::string> values;
  if (auto problem = ReadStrings(ioRequest.body, {Wire::kName, Wire::kRevision, Wire::kType}, values)) {
    return problem;
  }
  ioRequest.key.name = values[0];
  ioRequest.key.revision = values[1];
  ioRequest.key.type = values[2];
  return ReadStrings(ioRequest.body, iMore, oMore);
}

std::optional<std::string> ReadAttributes(const Body& iBody, MOXAuthoringResultRecord& ioResult) {
  const std::string shape = std::string("member \"") + Wire::kAttributes + "\" is not an array of name and value strings";
  if (auto problem = ReadList(iBody, Wire::kAttributes)) {
    // A missing member and a list that is too long keep ReadList's message. The remaining case, a
    // wrong kind, is told as the shape wanted here, since "an array of strings" would not mention
    // the pairs.
    return iBody.Find(Wire::kAttributes).kind == Body::Kind::Missing || iBody.Find(Wire::kAttributes).tooLong ? problem : shape;
  }
  const auto& list = iBody.Find(Wire::kAttributes).items;
  // Names and values alternate in one flat array: ["a", "1", "b", "2"] gives a=1 and b=2, while
  // ["a", "1", "b"] has three items and is refused.
  if (list.size() % 2 != 0) return shape;
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < list.size(); i += 2) {
    // Only the name must not be empty; an empty value is kept.
    if (list[i].empty()) return shape;
    // Names are compared byte by byte, so two that differ only in case count as different
    // attributes.
    if (!names.insert(list[i]).second) return "attribute \"" + std::string(list[i]) + "\" is given twice";
    // Stores views, not copies, which is enough because the store is called before the body goes
    // away.
    ioResult.attributes.emplace_back(list[i], list[i + 1]);
  }
  return std::nullopt;
}

Reply Create(Request& ioRequest) {
  std::vector<std::string> more;
  if (auto problem = ReadKey(ioRequest, {Wire::kPolicy}, more)) return MOXAuthoringService::Error(400, *problem);
  MOXAuthoringResultRecord& result = ioRequest.key;
  result.policy = more[0];
  if (auto problem = ReadAttributes(ioRequest.body, result)) return MOXAuthoringService::Error(400, *problem);
  // The owner is the user the server acts for; a request cannot choose one.
  result.owner = ioRequest.owner;
  // The clock is read once, so both dates of a new result are equal.
  result.created = result.modified = ioRequest.clock();
  // Nothing here sets physicalId: the answer below reports what the store left in result. Whether
  // the key is taken is left to the store's outcome, not asked beforehand, so no other request can
  // slip in between a question and the insert.
  if (ioRequest.store.Create(result) == MOXAuthoringStore::Outcome::Exists) {
    return MOXAuthoringService::Error(409, "a result " + result.type + " " + result.name + " " + result.revision +
                                               " exists already");
  }
  return MOXAuthoringService::Ok(Done(Wire::kCreate, result, {{Wire::kPhysicalId, result.physicalId}}, {{Wire::kCreated, true}}),
                                 Wire::kCreate);
}

Reply Connect(Request& ioRequest) {
  std::vector<std::string> more;
  if (auto problem = ReadKey(ioRequest, {Wire::kRelationName, Wire::kToId}, more)) {
    return MOXAuthoringService::Error(400, *problem);
  }
  const auto outcome = ioRequest.store.Connect(ioRequest.key, more[0], more[1]);
  if (outcome == MOXAuthoringStore::Outcome::NotFound) return NotFound(ioRequest.key);
  // Connecting twice changes nothing and says so.
  return MOXAuthoringService::Ok(Done(Wire::kConnect, ioRequest.key, {{Wire::kRelationName, more[0]}, {Wire::kToId, more[1]}},
                                      {{Wire::kConnected, outcome == MOXAuthoringStore::Outcome::Done}}),
                                 Wire::kConnect);
}

Reply Delete(Request& ioRequest) {
  std::vector<std::string> more;
  // With no further names, only the three key members are read and more stays empty.
  if (auto problem = ReadKey(ioRequest, {}, more)) return MOXAuthoringService::Error(400, *problem);
  std::int64_t connections = 0;
  if (ioRequest.store.Delete(ioRequest.key, connections) == MOXAuthoringStore::Outcome::NotFound) {
    return NotFound(ioRequest.key);
  }
  return MOXAuthoringService::Ok(
      Done(Wire::kDelete, ioRequest.key, {}, {{Wire::kDeleted, true}}, {{Wire::kConnections, connections}}), Wire::kDelete);
}

Reply Print(Request& ioRequest) {
  // A print names its object by id and type instead of the full key, so ReadKey is not used:
  // values[0] is the id and values[1] the type.
  std::vector<std::string> values;
  if (auto problem = ReadStrings(ioRequest.body, {Wire::kId, Wire::kType}, values)) {
    return MOXAuthoringService::Error(400, *problem);
  }
  const Body::Member& select = ioRequest.body.Find(Wire::kSelect);
  if (select.kind != Body::Kind::List) {
    // The kind is not List, so ReadList is sure to return a problem and dereferencing its result
    // is allowed.
    return MOXAuthoringService::Error(400, *ReadList(ioRequest.body, Wire::kSelect));
  }
  // Each known expression once at most: a repeat would copy every content into the answer again.
  std::vector<std::string_view> expressions;
  // Runs parallel to expressions: the iField that the visitor receives below is an index into
  // both, so they must grow together.
  std::vector<MOXAuthoringStore::Field> fields;
  for (const std::string_view expression : select.items) {
    const auto field = MOXAuthoringPrintAnswer::FieldOf(expression);
    if (!field) return MOXAuthoringService::Error(400, "unknown select expression \"" + std::string(expression) + "\"");
    if (std::find(expressions.begin(), expressions.end(), expression) != expressions.end()) {
      return MOXAuthoringService::Error(400, "select expression \"" + std::string(expression) + "\" is asked twice");
    }
    expressions.push_back(expression);
    fields.push_back(*field);
  }
  Reply reply = MOXAuthoringService::Ok({}, Wire::kPrint);
  // Taken before the store is read and handed to the answer, so that the text can be counted while
  // it grows. Without a budget the hold stays empty. Leaving early, by an error or an exception,
  // destroys the reply and its hold with it.
  if (ioRequest.limits.budget) reply.hold = ioRequest.limits.budget->Take();
  MOXAuthoringPrintAnswer answer(MOXPrintAnswerLayout::HeaderLine(values[1], values[0]), ioRequest.limits.maxAnswerBytes, reply.hold);
  // The contents go into the answer one by one as the store visits them, and Add's result is
  // passed back to the store. Why the answer stopped is asked afterwards.
  ioRequest.store.VisitAttached(ioRequest.key, MOXAuthoringPrintAnswer::Relation(), values[0], fields,
                                [&](std::size_t iField, std::string_view iText, std::int64_t iNumber) {
                                  return answer.Add(expressions[iField], fields[iField], iText, iNumber);
                                });
  // Must be asked before Finish. The answer is built in memory and nothing has been sent yet, so a
  // half-built one can still be replaced by a 413 or 503.
  switch (answer.Stopped()) {
    case MOXAuthoringPrintAnswer::Stop::TooLarge:
      return MOXAuthoringService::Error(413, "the answer would be larger than the server's limit of " +
                                                 std::to_string(ioRequest.limits.maxAnswerBytes) + " bytes");
    case MOXAuthoringPrintAnswer::Stop::NoBudget: return MOXAuthoringService::Busy();
    case MOXAuthoringPrintAnswer::Stop::None: break;
  }
  reply.body = answer.Finish();
  return reply;
}

struct Action {
  std::string_view name;
  Reply (*run)(Request&);
};
// A new action needs an entry here, and every member it reads must also stand in kMembers, or it
// will look missing.
constexpr Action kActions[] = {
    {Wire::kCreate, Create}, {Wire::kConnect, Connect}, {Wire::kDelete, Delete}, {Wire::kPrint, Print}};
}  // namespace

MOXAuthoringService::Reply MOXAuthoringService::Handle(const std::string* iSecurityContext, std::string& ioBody) {
  // Checked before the body is parsed, so a caller without a usable header costs no parsing. A
  // missing header and one that cannot be split get the same 401.
  const auto context = iSecurityContext ? MOXSecurityContextText::Split(*iSecurityContext) : std::nullopt;
  if (!context) {
    return Error(401, std::string("a ") + Wire::kSecurityContextHeader + " header of role.organization.space is required");
  }

  Body body;
  if (auto problem = body.Read(ioBody, kMembers, mLimits.maxDepth)) return Error(400, *problem);
  std::vector<std::string> values;
  if (auto problem = ReadStrings(body, {Wire::kAction}, values)) return Error(400, *problem);

  for (const Action& action : kActions) {
    // The name must match exactly, including case; without a match the loop runs out and the
    // request ends in the 400 at the bottom.
    if (action.name != values[0]) continue;
    Request request{body, {}, mStore, mOwner, mClock, mLimits};
    // Organization and space come from the header alone, so a body cannot name those of somebody
    // else. The role is not passed on to the action.
    request.key.organization = context->organization;
    request.key.space = context->space;
    // Covers store errors from all actions in one place; an exception of another type leaves
    // Handle and is the caller's to deal with.
    try {
      return action.run(request);
    } catch (const MOXAuthoringStoreError& e) {
      return StoreFailed(e);
    }
  }
  return Error(400, "unknown action \"" + values[0] + "\"");
}
