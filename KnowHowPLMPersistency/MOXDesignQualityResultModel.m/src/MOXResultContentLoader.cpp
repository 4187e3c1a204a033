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
    mHasRemovedByte = own->StoredContentHasRemovedByte();
    return;
  }
  mRead = iResult->GetDesignQualityResultContent(mCopy);
  // Searched from the end: a large text does not fit the cache, and what the search read last, the
  // text's start, is where the parser begins.
  const std::string_view bytes = mCopy.View();
  mHasRemovedByte = memrchr(bytes.data(), MOXResultContentText::kRemovedByte, bytes.size()) != nullptr;
}

MOXResult MOXResultContentLoader::Load(const MOXResultContentSource& iSource, MOXOmxJsonObject& oContent) {
  // The content's rule (every backslash goes) applied while the text is copied for the parser.
  const MOXUnicodeString& text = iSource.Text();
  const MOXResult loaded = iSource.HasRemovedByte()
                               ? oContent.LoadFromStringWithout(text.View(), MOXResultContentText::kRemovedByte)
                               : oContent.LoadFromString(text);
  return MOXFailed(loaded) ? MOX_E_FAIL : MOX_S_OK;
}
