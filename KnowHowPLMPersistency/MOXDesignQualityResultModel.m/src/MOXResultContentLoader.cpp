#include "MOXResultContentLoader.h"
#include <cstring>
#include "MOXDesignQualityResult.h"
#include "MOXExactClass.h"
#include "MOXResultContentText.h"
#include "TIEMOXIDesignQualityResultMOXDesignQualityResult.h"

MOXDesignQualityResult* MOXOwnResult(MOXIDesignQualityResult* iResult) {
  const auto* tie = MOXExactClass<TIEMOXIDesignQualityResultMOXDesignQualityResult>(iResult);
  return tie ? MOXExactClass<MOXDesignQualityResult>(tie->Implementation()) : nullptr;
}

MOXResultContentSource::MOXResultContentSource(const MOXIDesignQualityResult_var& iResult) {
  if (const MOXDesignQualityResult* own = MOXOwnResult(iResult.get())) {
    const MOXResultContent& content = own->ReadContent();
    mText = content.Text();
    mHasRemovedByte = content.HasRemovedByte();
    mHasRoomAfter = content.HasRoomAfter();
    return;
  }
  mRead = iResult->GetDesignQualityResultContent(mCopy);
  mText = mCopy.View();
  mHasRoomAfter = MOXOmxJsonObject::HasRoomForLoading(mCopy);
  // Searched from the end: a large text does not fit the cache, and what the search read last, the
  // text's start, is where the parser begins.
  const std::string_view bytes = mCopy.View();
  mHasRemovedByte = memrchr(bytes.data(), MOXResultContentText::kRemovedByte, bytes.size()) != nullptr;
}

MOXResult MOXResultContentLoader::Load(const MOXResultContentSource& iSource, MOXOmxJsonObject& oContent) {
  // The content's rule (every backslash goes) applied while the text is copied for the parser.
  const std::string_view text = iSource.Text();
  const MOXResult loaded = iSource.HasRemovedByte()   ? oContent.LoadFromStringWithout(text, MOXResultContentText::kRemovedByte)
                           : iSource.HasRoomAfter() ? oContent.LoadFromTextWithRoomAfter(text)
                                                    : oContent.LoadFromString(MOXOmxUTF8String(text));
  return MOXFailed(loaded) ? MOX_E_FAIL : MOX_S_OK;
}
