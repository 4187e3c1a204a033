#include "MOXDesignQualityResult.h"
#include <string_view>
#include "MOXDesignQualityResultTrace.h"
#include "MOXDictionary.h"
#include "MOXIQualityProfileFactory.h"
#include "MOXMetaObjectSupport.h"
#include "MOXPLMID.h"
#include "MOXQualityProfileFactory.h"

namespace {

constexpr const char* kConstructorLine = "[D] MOXDesignQualityResult - constructor";
constexpr const char* kSetContentLine = "[D] MOXDesignQualityResult - SetDesignQualityResultContent ";
constexpr const char* kGetContentLine = "[D] MOXDesignQualityResult - GetDesignQualityResultContent ";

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

MOXUnicodeString DateText(const MOXTime& iDate) { return iDate.ConvertToString("%y/%m/%d %H %M %S", 0); }

}  // namespace

MOXDesignQualityResult::MOXDesignQualityResult() { MOXDQ_TRACE(kConstructorLine); }

MOXDesignQualityResult::MOXDesignQualityResult(MOXBaseUnknown_var iContext, const MOXUnicodeString& iPLMProfileWeakRef,
                                               const MOXUnicodeString& iContent)
    : mContext(std::move(iContext)), mContent(iContent), mPLMProfileWeakRef(iPLMProfileWeakRef) {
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
  // The text is valid UTF-8 already; the caller's memory is reused as an assignment would.
  std::string bytes = oValue.TakeUTF8();
  bytes.assign(mContent.Text());
  oValue = MOXUnicodeString(std::move(bytes));
  MOXDQ_TRACE(kGetContentLine + oValue);
  return MOX_S_FALSE;
}

const MOXResultContent& MOXDesignQualityResult::ReadContent() const {
  MOXDQ_TRACE(kGetContentLine + MOXUnicodeString(mContent.Text()));
  return mContent;
}

MOXResult MOXDesignQualityResult::SetDesignQualityResultContent(const MOXUnicodeString& iValue) {
  mContent = MOXResultContent(iValue);
  MOXDQ_TRACE(kSetContentLine + MOXUnicodeString(mContent.Text()));
  return MOX_S_FALSE;
}

void MOXDesignQualityResult::OwnContent() { mContent.Own(); }

void MOXDesignQualityResult::ShareContent(std::shared_ptr<const std::string> iText, std::string_view iContent) {
  mContent = MOXResultContent(std::move(iText), iContent);
  MOXDQ_TRACE(kSetContentLine + MOXUnicodeString(iContent));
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
      MOXInstantiateComponent(MOXQualityProfileFactory::kComponentName, IID_MOXIQualityProfileFactory, &factoryPointer);
  // Adopted before the result is judged, so that a pointer handed back with a failure is released.
  const auto factory = MOXIQualityProfileFactory_var::Adopt(static_cast<MOXIQualityProfileFactory*>(factoryPointer));
  if (MOXFailed(created) || !factory) return MOX_E_FAIL;

  MOXBaseUnknown_var profile;
  if (MOXFailed(factory->LoadProfile(identificator, true, profile))) return MOX_E_FAIL;
  oProfile = profile;
  return profile ? MOX_S_OK : MOX_E_FAIL;
}
