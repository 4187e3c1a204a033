#pragma once
#include <simdjson.h>
#include "MOXHostExport.h"

#include <cstddef>

// The parser a load uses: its thread's for a small text, which the thread keeps until it ends, or
// the process's large parser, kept under the host's rule for large buffers (MOXSpeedKept.h). So a
// thread that once met a large text does not hold a parser of its size for as long as it runs.
namespace MOXJsonParser {

// Parses iText into ioDocument; its root or the parser's error. Unless iPadded says the parser's
// padding follows the text, the parser copies it first.
MOXHOST_API simdjson::simdjson_result<simdjson::dom::element> ParseInto(simdjson::dom::document& ioDocument, const char* iText,
                                                            std::size_t iSize, bool iPadded) noexcept;

}  // namespace MOXJsonParser
