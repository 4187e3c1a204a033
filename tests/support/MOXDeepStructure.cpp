/*
 * Builds JSON texts for a chain of parts nested to a chosen depth, and the check result that
 * belongs to its deepest instance. Session writes references R0 to Rn, each holding one instance
 * of the next, and can close the chain into a loop; ContentText spells out the same chain as a
 * path, so its names must stay in step with Session.
 */
#include "MOXDeepStructure.h"

namespace {

std::string Session(std::size_t iLevels, bool iCyclic) {
  std::string text = "{\"version\": 1, \"references\": [\n";
  // Counts down without letting the unsigned k go below 0: with iLevels 2 it writes R2, R1, R0, so
  // each reference comes before the one that uses it.
  for (std::size_t k = iLevels + 1; k-- > 0;) {
    const std::string id = std::to_string(k);
    text += "{\"physicalid\": \"R" + id + "\", \"attributes\": {\"PLM_ExternalID\": \"Part " + id + "\", \"revision\": \"A\"}";
    if (k < iLevels)
      text += ", \"instances\": [{\"physicalid\": \"I" + std::to_string(k + 1) + "\", \"reference\": \"R" + std::to_string(k + 1) + "\"}]";
    else if (iCyclic)
      text += ", \"instances\": [{\"physicalid\": \"I0\", \"reference\": \"R0\"}]";
    text += k == 0 ? "}\n" : "},\n";
  }
  return text +
         "], \"profiles\": [{\"physicalid\": \"P\", \"name\": \"Deep\", \"processinggroups\": [{\"ruleset\": {\"name\": \"A\","
         " \"rulesets\": [{\"name\": \"B\", \"checks\": [\"deep check\"]}]}}]}]}\n";
}

}  // namespace

std::string MOXDeepStructure::SessionText(std::size_t iLevels) { return Session(iLevels, false); }

std::string MOXDeepStructure::CyclicSessionText(std::size_t iLevels) { return Session(iLevels, true); }

std::string MOXDeepStructure::ContentText(std::size_t iLevels) {
  std::string key = "R0";
  // For iLevels 2 the key is "R0/I1/I2" and bottom is "I2".
  for (std::size_t k = 1; k <= iLevels; ++k) key += "/I" + std::to_string(k);
  const std::string bottom = "I" + std::to_string(iLevels);
  return "{\"" + key + "\": {\"physicalid\": \"" + bottom + "\", \"#ele\": true, \"fn\": false, \"label\": \"" + bottom +
         "\", \"A/B\": {\"c1\": {\"Title\": \"deep check\", \"Status\": \"Pass\", \"Weight\": \"1\"}}}}\n";
}
