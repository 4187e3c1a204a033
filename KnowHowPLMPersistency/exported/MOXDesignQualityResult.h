#pragma once
#include <memory>
#include <string>
#include <string_view>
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
  std::string_view StoredContent() const noexcept;
  // Whether the stored content is followed by the room a JSON load in place reads.
  bool StoredContentHasRoomAfter() const noexcept;
  // Whether the stored content holds a byte that its readers remove. Known when the content is set,
  // so that a read of a large one needs no pass of its own over the text to find out.
  bool StoredContentHasRemovedByte() const noexcept { return mContentHasRemovedByte; }

  // The content set, with SetDesignQualityResultContent's trace line, as a piece of a text that
  // other results may share: iText keeps it valid, nothing is copied. iContent is valid UTF-8 and
  // lies inside *iText. Like every setter, not while another thread uses the result.
  void ShareContent(std::shared_ptr<const std::string> iText, std::string_view iContent);
  // The shared text the content is a piece of; null when the content has memory of its own.
  const std::string* SharedText() const noexcept { return mSharedText.get(); }
  // The content copied into memory of its own, so that the result no longer keeps the shared text.
  void OwnContent();

 private:
  MOXBaseUnknown_var mContext;
  MOXUnicodeString mDesignQualityResultContent;  // unused while the content is shared
  std::shared_ptr<const std::string> mSharedText;
  std::string_view mSharedContent;
  MOXUnicodeString mPLMProfileWeakRef;
  MOXUnicodeString mOwnerName;
  MOXTime mCreationDate;
  MOXUnicodeString mName;
  MOXUnicodeString mRevision;
  MOXUnicodeString mProfileName;
  MOXUnicodeString mTitle;
  bool mContentHasRemovedByte = false;
};
