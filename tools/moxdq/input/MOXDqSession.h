#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "MOXBaseUnknown.h"
#include "MOXIQualityProfile.h"
#include "MOXVar.h"

class MOXPLMSession;

// The PLM side of moxdq: the session file's product structure and quality profiles, made the
// process's current session so that the host's components work on it.
class MOXDqSession {
 public:
  struct Profile {
    std::string id;
    std::string name;
  };
  // One reference or instance, as `moxdq session` lists it.
  struct Listed {
    std::string physicalId;
    bool reference = true;
    std::string externalId;  // its PLM_ExternalID, empty when it has none
    std::string parent;      // an instance: the label of the reference that aggregates it
    std::string instanceOf;  // an instance: the label of the reference it instantiates
    std::string parentId;      // the same two by physical id
    std::string instanceOfId;
  };

  // --session, else the default lookup. A file that is missing or not a session is a usage failure.
  explicit MOXDqSession(const std::optional<std::string>& iFile);
  ~MOXDqSession();
  MOXDqSession(const MOXDqSession&) = delete;
  MOXDqSession& operator=(const MOXDqSession&) = delete;

  const std::filesystem::path& File() const noexcept { return mFile; }

  // The reference or instance named by physical id or by PLM_ExternalID; a usage failure when the
  // session has none.
  MOXBaseUnknown_var Object(const std::string& iName) const;

  // A result can be attached only to an object whose "revision" and "PLM_ExternalID" the library can
  // read; a usage failure names the one that is missing, before anything is created.
  static void CheckAttachable(const MOXBaseUnknown_var& iObject);

  // The object's label: its PLM_ExternalID, else its physical id.
  static std::string Label(const MOXBaseUnknown_var& iObject);
  // "label (physical id)", for messages.
  static std::string Describe(const MOXBaseUnknown_var& iObject);
  static std::string PhysicalId(const MOXBaseUnknown_var& iObject);

  // The profile of that physical id or name; a usage failure when the session has none.
  Profile FindProfile(const std::string& iIdOrName) const;
  // Its name, or empty when the session does not know the id.
  std::string ProfileName(const std::string& iId) const;
  // Loaded through the host's profile factory; null when the session has no such profile.
  static MOXIQualityProfile_var LoadProfile(const std::string& iId);

  // Every profile of the session, in file order.
  std::vector<Profile> Profiles() const;
  // Every reference and instance, in file order.
  std::vector<Listed> Objects() const;

 private:
  std::filesystem::path mFile;
  std::shared_ptr<MOXPLMSession> mSession;
};
