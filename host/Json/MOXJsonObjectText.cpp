/*
 * Decides whether a text is one JSON object by loading it for real, and parses it a second time
 * only after a failure, to sort the cause into a verdict.
 */
#include "MOXJsonObjectText.h"

#include <simdjson.h>

#include <new>

#include "MOXOmxJsonObject.h"

static_assert(MOXJsonObjectText::kMaxDepth == simdjson::DEFAULT_MAX_DEPTH,
              "the JSON objects load with the parser's default depth");

MOXJsonObjectText::Check MOXJsonObjectText::Examine(std::string_view iText) {
  MOXOmxJsonObject object;
  const MOXResult loaded = object.LoadFromString(MOXOmxUTF8String(iText));
  if (MOXSucceeded(loaded)) return {};
  if (loaded == MOX_E_OUTOFMEMORY) return {Verdict::OutOfMemory, {}};
  // The loader says only yes or no: a parser of the same kind says why.
  try {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    const simdjson::error_code error = parser.parse(iText.data(), iText.size(), true).get(root);
    if (error == simdjson::DEPTH_ERROR) return {Verdict::TooDeep, {}};
    if (error == simdjson::MEMALLOC) return {Verdict::OutOfMemory, {}};
    // Depth and memory were ruled out above, so what remains is malformed text. Without an error
    // the text is valid JSON with another root: [1] ends as NotObject.
    if (error) return {Verdict::NotJson, simdjson::error_message(error)};
    return {Verdict::NotObject, {}};
  } catch (const std::bad_alloc&) {
    return {Verdict::OutOfMemory, {}};
  }
}
