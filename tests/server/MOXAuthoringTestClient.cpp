/*
 * Builds the JSON bodies of the authoring service and sends them over HTTP. The static body
 * builders all go through Object, which serialises string members and at most one array; their
 * result is a plain string that a test can pass to Post or alter first. Post and Get open a client
 * of their own for every call, so the only state a test client holds is the server's URL.
 */
#include "MOXAuthoringTestClient.h"

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <initializer_list>
#include <utility>

#include "MOXTestPrintSelects.h"

namespace {
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void Text(Writer& ioWriter, const std::string& iText) {
  // The explicit length keeps a value that contains a NUL byte whole; RapidJSON escapes that byte
  // instead of ending the text there.
  ioWriter.String(iText.data(), static_cast<rapidjson::SizeType>(iText.size()));
}

// Writes the members in the order given, then the array if it has a key. Members {"action",
// "print"} with the key "select" and the items a and b give {"action":"print","select":["a","b"]}.
std::string Object(std::initializer_list<std::pair<const char*, std::string>> iMembers,
                   const char* iArrayKey = nullptr, const std::vector<std::string>& iArray = {}) {
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  writer.StartObject();
  for (const auto& [key, value] : iMembers) {
    writer.Key(key);
    Text(writer, value);
  }
  // A null key leaves the array out, while a key with no items still writes an empty array.
  if (iArrayKey) {
    writer.Key(iArrayKey);
    writer.StartArray();
    for (const std::string& item : iArray) Text(writer, item);
    writer.EndArray();
  }
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}
}  // namespace

MOXAuthoringTestAnswer MOXAuthoringTestClient::Post(const std::string& iBody, const char* iContext) const {
  httplib::Client client(mUrl);
  // A loaded machine can hold an fsync for seconds; the test asks for correctness, not speed.
  client.set_read_timeout(kPatientSeconds, 0);
  client.set_write_timeout(kPatientSeconds, 0);
  httplib::Headers headers;
  if (iContext) headers.emplace("SecurityContext", iContext);
  const auto result = client.Post("/kpi/designquality/authoring", headers, iBody, "application/json");
  // Without an HTTP answer, the default status 0 sets a failed connection or a timeout apart from
  // any status the server sends.
  if (!result) return {};
  return {result->status, result->body, result->get_header_value("Retry-After")};
}

MOXAuthoringTestAnswer MOXAuthoringTestClient::Get(const std::string& iPath) const {
  httplib::Client client(mUrl);
  client.set_read_timeout(kPatientSeconds, 0);
  const auto result = client.Get(iPath);
  if (!result) return {};
  return {result->status, result->body, result->get_header_value("Retry-After")};
}

std::string MOXAuthoringTestClient::CreateBody(const std::string& iName, const std::string& iTitle,
                                               const std::string& iContent, const std::string& iWeakRef) {
  // The attributes are one flat array in which each name is followed by its value, so a new
  // attribute must be added as a pair.
  return Object({{"action", "create"},
                 {"name", iName},
                 {"revision", "A"},
                 {"type", "DesignQualityResult"},
                 {"policy", "DesignQualityResultPolicy"}},
                "attributes",
                {"Title", iTitle, "DesignQualityResultContent", iContent, "PLMProfileWeakRef", iWeakRef});
}

std::string MOXAuthoringTestClient::ConnectBody(const std::string& iName, const std::string& iToId,
                                                const std::string& iRevision) {
  return Object({{"action", "connect"},
                 {"name", iName},
                 {"revision", iRevision},
                 {"type", "DesignQualityResult"},
                 {"relName", "DesignQualityResultToReference"},
                 {"toId", iToId},
                 {"delimiter", ";"}});
}

std::string MOXAuthoringTestClient::DeleteBody(const std::string& iName, const std::string& iRevision) {
  return Object({{"action", "delete"}, {"name", iName}, {"revision", iRevision}, {"type", "DesignQualityResult"}});
}

std::string MOXAuthoringTestClient::PrintBody(const std::string& iId,
                                              const std::optional<std::vector<std::string>>& iSelects) {
  // Only an absent iSelects brings in the full list; a present but empty vector is sent as an
  // empty "select" array.
  return Object({{"action", "print"}, {"delimiter", "default"}, {"id", iId}, {"type", "PLMCoreReference"}}, "select",
                iSelects ? *iSelects : AllSelects());
}

const std::vector<std::string>& MOXAuthoringTestClient::AllSelects() { return MOXTestPrintSelects(); }
