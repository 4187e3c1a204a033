#pragma once
#include <string>
#include <vector>
#include "MOXIDesignQualityResultServices.h"

// The plugin's ten operations as moxdq uses them: each call through the services component, each
// failure turned into a MOXDqFailure whose line says what failed.
class MOXDqResultServices {
 public:
  // Creates "MOXDesignQualityResultServices" by name. iServer, the address the calls go to, is named
  // in the progress line of a call that takes long; empty for calls that send nothing.
  explicit MOXDqResultServices(std::string iServer = {});

  // A new "MOXDesignQualityResult" that names a stored result.
  static MOXIDesignQualityResult_var NewResult(const std::string& iName, const std::string& iRevision);

  // The created result; its name is in the handle, the title the library settled on in ioTitle.
  MOXIDesignQualityResult_var Create(std::string& ioTitle, const std::string& iProfile, const std::string& iContent);
  // iWhatFailed: the start of the failure's line, "cannot attach result NAME revision REV" when empty.
  void Attach(const MOXBaseUnknown_var& iObject, const MOXIDesignQualityResult_var& iResult,
              const std::string& iWhatFailed = {});
  void Delete(const MOXIDesignQualityResult_var& iResult);
  std::vector<MOXIDesignQualityResult_var> List(const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference,
                                                const std::string& iProfile);
  // Null when nothing is attached.
  MOXIDesignQualityResult_var Latest(const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference,
                                     const std::string& iProfile);
  // The stored result of that name and revision among those attached to the object.
  MOXIDesignQualityResult_var Fetch(const std::string& iName, const std::string& iRevision,
                                    const MOXBaseUnknown_var& iAttachedTo, const std::string& iAttachedToName);

  int ContextWeight(const MOXIDesignQualityResult_var& iResult);
  int ObjectWeight(const MOXIDesignQualityResult_var& iResult, const MOXBaseUnknown_var& iObject);
  int ElementWeight(const MOXIDesignQualityResult_var& iResult, const std::string& iId, bool iExact);

  MOXIKweHierarchyObject_var BuildTree(const MOXIDesignQualityResult_var& iResult, const MOXIQualityProfile_var& iProfile);

 private:
  MOXIDesignQualityResultServices_var mServices;
  std::string mServer;
};
