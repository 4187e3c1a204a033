#pragma once
#include <memory>
#include <string>
#include <string_view>
#include "MOXClassOperations.h"
#include "MOXDesignQualityResultModelExport.h"
#include "MOXIDesignQualityResult.h"
#include "MOXResultContent.h"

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

  // The content as held, for the library's own reading without a copy. Writes the line that
  // GetDesignQualityResultContent writes: whichever way the library reads, a host sees the same.
  const MOXResultContent& ReadContent() const;
  // The content as held, without a trace line (for its size and where it lies).
  const MOXResultContent& Content() const noexcept { return mContent; }

  // The content set, with SetDesignQualityResultContent's trace line, as a piece of a text that
  // other results may share: iText keeps it valid, nothing is copied. iContent is valid UTF-8 and
  // lies inside *iText. Like every setter, not while another thread uses the result.
  void ShareContent(std::shared_ptr<const std::string> iText, std::string_view iContent);
  // The content copied into memory of its own, so that the result no longer keeps the shared text.
  void OwnContent();

 private:
  MOXBaseUnknown_var mContext;
  MOXResultContent mContent;
  MOXUnicodeString mPLMProfileWeakRef;
  MOXUnicodeString mOwnerName;
  MOXTime mCreationDate;
  MOXUnicodeString mName;
  MOXUnicodeString mRevision;
  MOXUnicodeString mProfileName;
  MOXUnicodeString mTitle;
};
