#pragma once
#include "MOXClassOperations.h"
#include "MOXDesignQualityResultModelExport.h"
#include "MOXIDesignQualityResult.h"

// One design quality result in memory: the attributes the server stores for a result object, its
// content, its context, and access to the quality profile it was made with.
class MOXDQ_API MOXDesignQualityResult : public MOXIDesignQualityResult {
 public:
  MOXDesignQualityResult();
  MOXDesignQualityResult(MOXBaseUnknown_var iContext, const MOXUnicodeString& iPLMProfileWeakRef,
                         const MOXUnicodeString& iContent);
  MOXDesignQualityResult(const MOXUnicodeString& iPLMProfileWeakRef, const MOXUnicodeString& iContent);
  ~MOXDesignQualityResult() override;

  MOX_DECLARE_CLASS_OPERATIONS

#define MOX_DECLARE_OVERRIDE_OPERATION(name, parameters, arguments) MOXResult name parameters override;
  MOX_IDESIGNQUALITYRESULT_OPERATIONS(MOX_DECLARE_OVERRIDE_OPERATION)
#undef MOX_DECLARE_OVERRIDE_OPERATION

  // The content as stored, for the library's own reading without a copy; no trace line.
  const MOXUnicodeString& StoredContent() const noexcept { return mDesignQualityResultContent; }
  // Whether the stored content holds a byte that its readers remove. Known when the content is set,
  // so that a read of a large one needs no pass of its own over the text to find out.
  bool StoredContentHasRemovedByte() const noexcept { return mContentHasRemovedByte; }

 private:
  MOXBaseUnknown_var mContext;
  MOXUnicodeString mDesignQualityResultContent;
  MOXUnicodeString mPLMProfileWeakRef;
  MOXUnicodeString mOwnerName;
  MOXTime mCreationDate;
  MOXUnicodeString mName;
  MOXUnicodeString mRevision;
  MOXUnicodeString mProfileName;
  MOXUnicodeString mTitle;
  bool mContentHasRemovedByte = false;
};
