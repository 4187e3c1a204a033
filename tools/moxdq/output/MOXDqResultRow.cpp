/*
 * Copies the fields of one result into a row, decoding each text on the way and giving the
 * creation date in two spellings.
 */
#include "MOXDqResultRow.h"
#include "MOXDqAnswerText.h"

MOXDqResultRow MOXDqResultRow::From(const MOXIDesignQualityResult_var& iResult) {
  MOXDqResultRow row;
  MOXUnicodeString text;
  const auto read = [&](auto iGetter, std::string& oField) {
    // Emptied before each getter, so that one that sets nothing cannot pass on the previous
    // field's text.
    text = MOXUnicodeString();
    ((*iResult).*iGetter)(text);
    oField = MOXDqDecodeAnswerText(text.View());
  };
  read(&MOXIDesignQualityResult::GetName, row.name);
  read(&MOXIDesignQualityResult::GetRevision, row.revision);
  read(&MOXIDesignQualityResult::GetTitle, row.title);
  read(&MOXIDesignQualityResult::GetOwnerName, row.owner);
  read(&MOXIDesignQualityResult::GetPLMProfileWeakRef, row.profile);
  MOXTime created;
  iResult->GetCreationDate(created);
  if (!created.IsDefault()) {
    row.created = created.ConvertToString("%Y-%m-%d %H:%M:%S").UTF8() + " UTC";
    row.createdIso = created.ConvertToString("%Y-%m-%dT%H:%M:%SZ").UTF8();
  }
  // profileName is still empty here; From does not look it up.
  return row;
}
