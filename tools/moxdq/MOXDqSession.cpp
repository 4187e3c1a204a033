#include "MOXDqSession.h"

#include "MOXDqFailure.h"

class MOXPLMSession {};

MOXDqSession::MOXDqSession(const std::string& iFile) : mFile(iFile) {
  throw MOXDqFailure::Usage("sessions are not available yet");
}
MOXDqSession::~MOXDqSession() = default;
MOXBaseUnknown_var MOXDqSession::Object(const std::string&) const { return {}; }
std::string MOXDqSession::Describe(const MOXBaseUnknown_var&) { return {}; }
std::string MOXDqSession::PhysicalId(const MOXBaseUnknown_var&) { return {}; }
MOXDqSession::Profile MOXDqSession::FindProfile(const std::string&) const { return {}; }
std::string MOXDqSession::ProfileName(const std::string&) const { return {}; }
MOXIQualityProfile_var MOXDqSession::LoadProfile(const std::string&) { return {}; }
std::vector<MOXDqSession::Profile> MOXDqSession::Profiles() const { return {}; }
