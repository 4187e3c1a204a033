// Load-time set-up: the module object over the registration table, then the trace channel.
#include <iterator>
#include "MOXDesignQualityResult.h"
#include "MOXDesignQualityResultModelEntryPoints.h"
#include "MOXDesignQualityResultModelExport.h"
#include "MOXDesignQualityResultServices.h"
#include "MOXDesignQualityResultTrace.h"
#include "MOXDictionary.h"
#include "MOXOMModule.h"
#include "MOXTrace.h"
#include "TIEMOXIDesignQualityResultMOXDesignQualityResult.h"
#include "TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices.h"

MOXTrace* MOXDesignQualityResultTrace = nullptr;

int TARVONE_KFW2_INTERNAL_MOXDesignQualityResultModel() { return 1; }

namespace {

MOXOMModule& Module();

// A creation function yields null, and writes nothing, when no memory could be had.
template <class Component>
MOXBaseUnknown* CreateComponent() {
  return new Component();
}

// Registers the tie that exposes Tie's interface on its implementation class.
template <class Tie, MOXBaseUnknown* (*CreateTie)(MOXBaseUnknown*, MOXBaseUnknown*)>
MOXOMModule& RegisterTie() {
  MOXFillDictionary::Register(
      Tie::ImplementationClass::MetaObject(),
      hlm::internal::fct_RetrieveInterfaceMetaObject(Tie::ExposedInterface::InterfaceId(), Tie::kInterfaceName), CreateTie,
      nullptr, 1);
  return Module();
}

template <class Component, const char* Name>
MOXOMModule& RegisterCreation() {
  MOXFillDictionary::RegisterFunctionCreation(Name, &CreateComponent<Component>);
  return Module();
}

constexpr char kResultComponent[] = "MOXDesignQualityResult";
constexpr char kServicesComponent[] = "MOXDesignQualityResultServices";

constexpr MOXRegistrationFunction kRegistrations[] = {
    &RegisterTie<TIEMOXIDesignQualityResultMOXDesignQualityResult, &CreateTIEMOXIDesignQualityResultMOXDesignQualityResult>,
    &RegisterCreation<MOXDesignQualityResult, kResultComponent>,
    &RegisterTie<TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices,
                 &CreateTIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices>,
    &RegisterCreation<MOXDesignQualityResultServices, kServicesComponent>,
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
