// Load-time set-up: the module object over the registration table, then the trace channel.
#include <iterator>
#include "MOXDesignQualityResult.h"
#include "MOXDesignQualityResultModelExport.h"
#include "MOXDesignQualityResultServices.h"
#include "MOXDesignQualityResultTrace.h"
#include "MOXDictionary.h"
#include "MOXOMModule.h"
#include "MOXTrace.h"
#include "TIEMOXIDesignQualityResultMOXDesignQualityResult.h"
#include "TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices.h"

MOXTrace* MOXDesignQualityResultTrace = nullptr;

// Marker that tells the host this is one of its modules.
MOXDQ_API int TARVONE_KFW2_INTERNAL_MOXDesignQualityResultModel();
int TARVONE_KFW2_INTERNAL_MOXDesignQualityResultModel() { return 1; }

namespace {

MOXOMModule& Module();

// A creation function yields null, and writes nothing, when no memory could be had.
template <class Component>
MOXBaseUnknown* CreateComponent() {
  return new Component();
}

MOXOMModule& RegisterResultTie() {
  MOXFillDictionary::Register(MOXDesignQualityResult::MetaObject(),
                              hlm::internal::fct_RetrieveInterfaceMetaObject(IID_MOXIDesignQualityResult,
                                                                             "MOXIDesignQualityResult"),
                              &CreateTIEMOXIDesignQualityResultMOXDesignQualityResult, nullptr, 1);
  return Module();
}

MOXOMModule& RegisterResultCreation() {
  MOXFillDictionary::RegisterFunctionCreation("MOXDesignQualityResult", &CreateComponent<MOXDesignQualityResult>);
  return Module();
}

MOXOMModule& RegisterServicesTie() {
  MOXFillDictionary::Register(MOXDesignQualityResultServices::MetaObject(),
                              hlm::internal::fct_RetrieveInterfaceMetaObject(IID_MOXIDesignQualityResultServices,
                                                                             "MOXIDesignQualityResultServices"),
                              &CreateTIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices, nullptr, 1);
  return Module();
}

MOXOMModule& RegisterServicesCreation() {
  MOXFillDictionary::RegisterFunctionCreation("MOXDesignQualityResultServices",
                                              &CreateComponent<MOXDesignQualityResultServices>);
  return Module();
}

constexpr MOXRegistrationFunction kRegistrations[] = {
    &RegisterResultTie,
    &RegisterResultCreation,
    &RegisterServicesTie,
    &RegisterServicesCreation,
};

constexpr MOXOMModuleInfo kModuleInfo{"MOXDesignQualityResultModel", std::begin(kRegistrations),
                                      std::end(kRegistrations)};

// Built in this order at load; destroyed in the reverse order at unload.
MOXOMModule gModule(kModuleInfo);

MOXOMModule& Module() { return gModule; }

// Owns the channel behind the exported pointer, which is null again once the channel is gone.
struct TraceChannel {
  TraceChannel() {
    MOXDesignQualityResultTrace = new MOXTrace("MOXDesignQualityResultTrace", "Traces  for  Design quality result", 0,
                                               "STDERR", 1024);
  }
  ~TraceChannel() {
    MOXTrace* channel = MOXDesignQualityResultTrace;
    MOXDesignQualityResultTrace = nullptr;
    delete channel;
  }
  TraceChannel(const TraceChannel&) = delete;
  TraceChannel& operator=(const TraceChannel&) = delete;
};
TraceChannel gTraceChannel;

}  // namespace
