#pragma once
#include "MOXBaseUnknown.h"
#include "MOXDesignQualityResultModelExport.h"
#include "MOXMetaClass.h"
#include "MOXUnicodeString.h"

// Every request the library sends to the PLM server's authoring service goes through this class.
class MOXDQ_API MOXDesignQualityResultWebserviceUtilities : public MOXBaseUnknown {
 public:
  // 1 selects request type 1 (PUT); every other value request type 0 (POST).
  enum RequestMode { Post = 0, Put = 1 };

  MOXDesignQualityResultWebserviceUtilities();
  ~MOXDesignQualityResultWebserviceUtilities() override;

  MOXMetaClass* GetMetaObject() const override;
  const char* IsA() const override;
  int IsAKindOf(const char* iClassName) const override;

  static const char* ClassName();
  static const MOXClassId& ClassId();
  static MOXMetaClass* MetaObject();
  static MOXBaseUnknown* CreateItself();

  MOXResult GetServerURL(MOXUnicodeString& oAddress);
  MOXResult GetSecurityContext(MOXUnicodeString& oHeader);
  MOXResult CallWebservice(RequestMode iMode, const MOXUnicodeString& iBody, MOXUnicodeString& oAnswer);
  MOXResult CallWebservice(const MOXUnicodeString& iAddress, RequestMode iMode, const MOXUnicodeString& iHeader,
                           const MOXUnicodeString& iBody, MOXUnicodeString& oAnswer);
};
