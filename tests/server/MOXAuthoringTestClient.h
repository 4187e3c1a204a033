#pragma once
// Talks to an authoring server over real HTTP, and builds the bodies that the plugin sends.
#include <optional>
#include <string>
#include <vector>

struct MOXAuthoringTestAnswer {
  int status = 0;  // 0: no HTTP answer at all
  std::string body;
  std::string retryAfter;  // the Retry-After header; empty without one
};

class MOXAuthoringTestClient {
 public:
  // How long a test request may wait for its answer.
  static constexpr int kPatientSeconds = 60;
  static constexpr const char* kContext = "Designer.OrgA.SpaceA";

  explicit MOXAuthoringTestClient(std::string iUrl) : mUrl(std::move(iUrl)) {}

  // Sends iBody with the header "SecurityContext: iContext", or without the header when null.
  MOXAuthoringTestAnswer Post(const std::string& iBody, const char* iContext = kContext) const;
  // A GET of iPath, without a security context.
  MOXAuthoringTestAnswer Get(const std::string& iPath) const;

  static std::string CreateBody(const std::string& iName, const std::string& iTitle = "title",
                                const std::string& iContent = "{}", const std::string& iWeakRef = "profile");
  static std::string ConnectBody(const std::string& iName, const std::string& iToId, const std::string& iRevision = "A");
  static std::string DeleteBody(const std::string& iName, const std::string& iRevision = "A");
  // Without iSelects, the eight select expressions in the order the plugin asks them.
  static std::string PrintBody(const std::string& iId, const std::optional<std::vector<std::string>>& iSelects = {});
  static const std::vector<std::string>& AllSelects();

 private:
  std::string mUrl;
};
