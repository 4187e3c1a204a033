#include "MOXDesignQualityResultServices.h"
#include <atomic>
#include "MOXDesignQualityResultTrace.h"
#include "MOXMetaObjectSupport.h"

namespace {
std::atomic<MOXMetaClass*> gMetaObject{nullptr};
}  // namespace

MOXDesignQualityResultServices::MOXDesignQualityResultServices() {
  MOXDQ_TRACE("[D] MOXDesignQualityResultServices - constructor");
}

MOXDesignQualityResultServices::~MOXDesignQualityResultServices() {
  MOXDQ_TRACE("[D] MOXDesignQualityResultServices - destructor");
}

MOXMetaClass* MOXDesignQualityResultServices::MetaObject() {
  return MOXLibraryClassMetaObject(gMetaObject, "MOXDesignQualityResultServices",
                                   sizeof(MOXDesignQualityResultServices));
}
MOXMetaClass* MOXDesignQualityResultServices::GetMetaObject() const { return MetaObject(); }
const char* MOXDesignQualityResultServices::IsA() const { return MetaObject()->GetClassName(); }
int MOXDesignQualityResultServices::IsAKindOf(const char* iClassName) const {
  return MetaObject()->IsAKindOf(iClassName);
}
