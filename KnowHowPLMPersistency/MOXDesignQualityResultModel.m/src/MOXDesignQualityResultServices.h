#pragma once
#include <map>
#include <string>
#include "MOXClassOperations.h"
#include "MOXIDesignQualityResultServices.h"
#include "MOXJsonObjectView.h"
#include "MOXOmxJson.h"

class MOXElementCheckMatcher;

// The services component. It derives from MOXBaseUnknown only: callers reach the ten operations
// through the tie, which forwards each interface operation to the member function of the same name.
// The operations live in one source per group:
//   MOXDesignQualityResultServices.cpp           component, metaclass
//   MOXDesignQualityResultServicesAuthoring.cpp  create, attach, delete
//   MOXDesignQualityResultServicesQuery.cpp      attached results, latest result
//   MOXDesignQualityResultServicesWeights.cpp    weights of an element, an object, the context
//   MOXDesignQualityResultServicesHierarchy.cpp  report tree rebuild and element check matching
class MOXDesignQualityResultServices : public MOXBaseUnknown {
 public:
  MOXDesignQualityResultServices();
  ~MOXDesignQualityResultServices() override;

  MOX_DECLARE_CLASS_OPERATIONS

#define MOX_DECLARE_MEMBER_OPERATION(name, parameters, arguments) MOXResult name parameters;
  MOX_IDESIGNQUALITYRESULTSERVICES_OPERATIONS(MOX_DECLARE_MEMBER_OPERATION)
#undef MOX_DECLARE_MEMBER_OPERATION

 private:
  // One element's checks matched by the rebuild's matcher (which is made for one profile).
  MOXResult MatchPLMProfileVolToDesignQualitySave(const MOXIKweHierarchyObject_var& iNode,
                                                  MOXElementCheckMatcher& ioMatcher,
                                                  const MOXJsonObjectView& iElement);
};
