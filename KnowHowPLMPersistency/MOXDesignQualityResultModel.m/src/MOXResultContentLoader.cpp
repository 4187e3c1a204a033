#include "MOXResultContentLoader.h"
#include <cstring>
#include <typeinfo>
#include "MOXDesignQualityResult.h"
#include "MOXDesignQualityResultTrace.h"
#include "MOXResultContentText.h"
#include "TIEMOXIDesignQualityResultMOXDesignQualityResult.h"

namespace {

// The library's own result behind a handle, or null. Only the exact class counts: a host's class
// derived from it may answer the accessor otherwise.
const MOXDesignQualityResult* OwnResult(MOXIDesignQualityResult* iResult) {
  if (!iResult || typeid(*iResult) != typeid(TIEMOXIDesignQualityResultMOXDesignQualityResult)) return nullptr;
  const MOXDesignQualityResult* result = static_cast<TIEMOXIDesignQualityResultMOXDesignQualityResult*>(iResult)->Implementation();
  return result && typeid(*result) == typeid(MOXDesignQualityResult) ? result : nullptr;
}

bool TraceIsOn() { return MOXDesignQualityResultTrace && MOXDesignQualityResultTrace->IsActive(); }

}  // namespace

MOXResultContentSource::MOXResultContentSource(const MOXIDesignQualityResult_var& iResult) {
  if (const MOXDesignQualityResult* own = OwnResult(iResult.get()); own && !TraceIsOn()) {
    mText = &own->StoredContent();
    return;
  }
  mRead = iResult->GetDesignQualityResultContent(mCopy);
}

MOXResult MOXResultContentLoader::Load(const MOXUnicodeString& iText, MOXOmxJsonObject& oContent) {
  // The content's rule (every backslash goes) applied while the text is copied for the parser.
  constexpr char kRemoved = MOXResultContentText::kRemovedByte;
  const std::string_view bytes = iText.View();
  // Searched from the end: a large text does not fit the cache, and what the search read last, the
  // text's start, is where the parser begins.
  const MOXResult loaded = memrchr(bytes.data(), kRemoved, bytes.size()) ? oContent.LoadFromStringWithout(bytes, kRemoved)
                                                                         : oContent.LoadFromString(iText);
  return MOXFailed(loaded) ? MOX_E_FAIL : MOX_S_OK;
}
