#pragma once
#include <map>
#include <string>
#include <vector>

#include "MOXDqUiData.h"
#include "MOXIDesignQualityResult.h"

class MOXDqContext;

// What the dashboard reads, through the plugin's operations as the other commands call them: the
// session's objects, the results attached to each (one list call per page and object), each rebuilt
// against its own profile.
class MOXDqUiSessionData : public MOXDqUiData {
 public:
  explicit MOXDqUiSessionData(MOXDqContext& ioContext);

  std::vector<Object> Objects() override;
  std::optional<Object> FindObject(std::string_view iId) override;
  std::vector<Result> Results(const Object& iObject) override;
  std::optional<MOXDqReport> Report(const Object& iObject, const Result& iResult) override;
  std::string Server() const override;

 private:
  MOXDqContext& mContext;
  std::vector<Object> mObjects;  // the session's, which does not change while moxdq runs
  // The handles of the object's last list, so that a page rebuilds what it listed without listing
  // again; replaced by every list.
  std::map<std::string, std::map<std::pair<std::string, std::string>, MOXIDesignQualityResult_var>> mListed;
};
