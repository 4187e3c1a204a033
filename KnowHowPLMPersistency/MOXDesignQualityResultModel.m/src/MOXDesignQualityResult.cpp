#include "MOXDesignQualityResult.h"
#include <cstring>
#include <string_view>
#include "MOXDesignQualityResultTrace.h"
#include "MOXDictionary.h"
#include "MOXIQualityProfileFactory.h"
#include "MOXMetaObjectSupport.h"
#include "MOXOmxJson.h"
#include "MOXPLMID.h"
#include "MOXResultContentText.h"

namespace {

constexpr const char* kConstructorLine = "[D] MOXDesignQualityResult - constructor";
constexpr const char* kSetContentLine = "[D] MOXDesignQualityResult - SetDesignQualityResultContent ";

enum class Shown { Value, LabelOnly };

// Copies one value in or out, then writes the operation's line: the label, followed by the value
// after the copy when the line shows it.
template <Shown S, class T>
MOXResult CopyAndTrace(T& oTarget, const T& iSource, const char* iLabel) {
  oTarget = iSource;
  if constexpr (S == Shown::Value)
    MOXDQ_TRACE(iLabel + oTarget);
  else
    MOXDQ_TRACE(iLabel);
  return MOX_S_FALSE;  // accessors answer 1, whatever the value
}

bool HoldsRemovedByte(std::string_view iText) noexcept {
  return std::memchr(iText.data(), MOXResultContentText::kRemovedByte, iText.size()) != nullptr;
}

// A content is kept with the room after it that lets each read parse it where it lies; the copy has
// just been made, so the search for the removed byte reads it from the cache.
void KeepContent(MOXUnicodeString& oStored, bool& oHasRemovedByte, const MOXUnicodeString& iContent) {
  MOXOmxJsonObject::KeepForLoading(oStored, iContent);
  oHasRemovedByte = HoldsRemovedByte(oStored.View());
}

MOXUnicodeString DateText(const MOXTime& iDate) { return iDate.ConvertToString("%y/%m/%d %H %M %S", 0); }

}  // namespace

MOXDesignQualityResult::MOXDesignQualityResult() { MOXDQ_TRACE(kConstructorLine); }

MOXDesignQualityResult::MOXDesignQualityResult(MOXBaseUnknown_var iContext, const MOXUnicodeString& iPLMProfileWeakRef,
                                               const MOXUnicodeString& iContent)
    : mContext(std::move(iContext)), mPLMProfileWeakRef(iPLMProfileWeakRef) {
  KeepContent(mDesignQualityResultContent, mContentHasRemovedByte, iContent);
  MOXDQ_TRACE(kConstructorLine);
}

MOXDesignQualityResult::MOXDesignQualityResult(const MOXUnicodeString& iPLMProfileWeakRef,
                                               const MOXUnicodeString& iContent)
    : MOXDesignQualityResult(MOXBaseUnknown_var(), iPLMProfileWeakRef, iContent) {
  MOXDQ_TRACE(kConstructorLine);
}

MOXDesignQualityResult::~MOXDesignQualityResult() = default;

MOX_DEFINE_LIBRARY_CLASS_OPERATIONS(MOXDesignQualityResult)

// Attribute, field type, whether its lines show the value, line of Get, line of Set.
#define MOX_RESULT_ATTRIBUTES(X)                                                                      \
  X(PLMProfileWeakRef, MOXUnicodeString, Value, "[D] MOXDesignQualityResult - GetPLMProfileWeakRef ", \
    "[D] MOXDesignQualityResult - SetPLMProfileWeakRef ")                                            \
  X(ProfileName, MOXUnicodeString, LabelOnly, "[D] MOXDesignQualityResult - GetProfileName ",        \
    "[D] MOXDesignQualityResult - SetProfileName")                                                   \
  X(OwnerName, MOXUnicodeString, Value, "[D] MOXDesignQualityResult - GetOwnerName ",                \
    "[D] MOXDesignQualityResult - SetOwnerName ")                                                    \
  X(Name, MOXUnicodeString, Value, "[D] MOXDesignQualityResult - GetName ",                          \
    "[D] MOXDesignQualityResult - SetName ")                                                         \
  X(Revision, MOXUnicodeString, Value, "[D] MOXDesignQualityResult - GetRevision ",                  \
    "[D] MOXDesignQualityResult - SetRevision ")                                                     \
  X(Context, MOXBaseUnknown_var, LabelOnly, "[D] MOXDesignQualityResult - GetContext ",              \
    "[D] MOXDesignQualityResult - SetContext ")                                                      \
  X(Title, MOXUnicodeString, Value, "[D] MOXDesignQualityResult - GetTitle ",                        \
    "[D] MOXDesignQualityResult - SetTitle ")

#define MOX_DEFINE_ACCESSORS(attribute, type, shown, getLine, setLine)        \
  MOXResult MOXDesignQualityResult::Get##attribute(type& oValue) {            \
    return CopyAndTrace<Shown::shown>(oValue, m##attribute, getLine);         \
  }                                                                           \
  MOXResult MOXDesignQualityResult::Set##attribute(const type& iValue) {      \
    return CopyAndTrace<Shown::shown>(m##attribute, iValue, setLine);         \
  }
MOX_RESULT_ATTRIBUTES(MOX_DEFINE_ACCESSORS)
#undef MOX_DEFINE_ACCESSORS
#undef MOX_RESULT_ATTRIBUTES

MOXResult MOXDesignQualityResult::GetDesignQualityResultContent(MOXUnicodeString& oValue) {
  if (!mSharedText)
    return CopyAndTrace<Shown::Value>(oValue, mDesignQualityResultContent,
                                      "[D] MOXDesignQualityResult - GetDesignQualityResultContent ");
  // The piece is valid UTF-8 already; the caller's memory is reused as an assignment would.
  std::string bytes = oValue.TakeUTF8();
  bytes.assign(mSharedContent);
  oValue = MOXUnicodeString(std::move(bytes));
  MOXDQ_TRACE("[D] MOXDesignQualityResult - GetDesignQualityResultContent " + oValue);
  return MOX_S_FALSE;
}

MOXResult MOXDesignQualityResult::SetDesignQualityResultContent(const MOXUnicodeString& iValue) {
  KeepContent(mDesignQualityResultContent, mContentHasRemovedByte, iValue);
  mSharedText.reset();
  mSharedContent = {};
  MOXDQ_TRACE(kSetContentLine + mDesignQualityResultContent);
  return MOX_S_FALSE;
}

void MOXDesignQualityResult::ShareContent(std::shared_ptr<const std::string> iText, std::string_view iContent) {
  mDesignQualityResultContent = MOXUnicodeString();
  mSharedText = std::move(iText);
  mSharedContent = iContent;
  mContentHasRemovedByte = HoldsRemovedByte(iContent);
  MOXDQ_TRACE(kSetContentLine + MOXUnicodeString(iContent));
}

void MOXDesignQualityResult::OwnContent() {
  if (!mSharedText) return;
  MOXOmxJsonObject::KeepForLoading(mDesignQualityResultContent, MOXUnicodeString(mSharedContent));
  mSharedText.reset();
  mSharedContent = {};
}

std::string_view MOXDesignQualityResult::StoredContent() const noexcept {
  return mSharedText ? mSharedContent : mDesignQualityResultContent.View();
}

bool MOXDesignQualityResult::StoredContentHasRoomAfter() const noexcept {
  if (!mSharedText) return MOXOmxJsonObject::HasRoomForLoading(mDesignQualityResultContent);
  const char* const textEnd = mSharedText->data() + mSharedText->size();
  return static_cast<std::size_t>(textEnd - (mSharedContent.data() + mSharedContent.size())) >=
         MOXOmxJsonObject::kRoomAfterText;
}

MOXResult MOXDesignQualityResult::GetCreationDate(MOXTime& oDate) {
  MOXDQ_TRACE("[D] MOXDesignQualityResult - GetCreationDate ");
  oDate = mCreationDate;
  MOXDQ_TRACE("[D] MOXDesignQualityResult - GetCreationDate " + DateText(mCreationDate));
  return MOX_S_FALSE;
}

MOXResult MOXDesignQualityResult::SetCreationDate(const MOXTime& iDate) {
  mCreationDate = iDate;
  MOXDQ_TRACE("[D] MOXDesignQualityResult - SetCreationDate " + DateText(mCreationDate));
  return MOX_S_FALSE;
}

// 0 when a profile was loaded into the caller's handle, MOX_E_FAIL when none was. When the factory
// answers, the caller's handle takes what it gave, a null handle included.
MOXResult MOXDesignQualityResult::GetProfile(MOXBaseUnknown_var& oProfile) {
  MOXUnicodeString weakRef;
  GetPLMProfileWeakRef(weakRef);

  MOXPLMID_Any anyId;
  anyId.FromString(weakRef);
  const MOXPLMID plmId = MOXAdpQueryPLMIDByPhysicalId(anyId);
  MOXIAdpPLMIdentificator* identificatorPointer = nullptr;
  MOXPLMID::GetAdpIdentificatorFromPLMID(plmId, identificatorPointer);
  const auto identificator = MOXIAdpPLMIdentificator_var::Adopt(identificatorPointer);

  void* factoryPointer = nullptr;
  const MOXResult created =
      MOXInstantiateComponent("MOXQualityProfileFactory", IID_MOXIQualityProfileFactory, &factoryPointer);
  // Adopted before the result is judged, so that a pointer handed back with a failure is released.
  const auto factory = MOXIQualityProfileFactory_var::Adopt(static_cast<MOXIQualityProfileFactory*>(factoryPointer));
  if (MOXFailed(created) || !factory) return MOX_E_FAIL;

  MOXBaseUnknown_var profile;
  if (MOXFailed(factory->LoadProfile(identificator, true, profile))) return MOX_E_FAIL;
  oProfile = profile;
  return profile ? MOX_S_OK : MOX_E_FAIL;
}
