#pragma once
#include <string>
#include <string_view>

// Texts that the attached-results query hands back are cut out of the server's answer, which is one
// JSON string literal: they keep that literal's escapes ("say \"hi\"", "a\u005cb"). This undoes them
// for display, so that a user sees the title that was sent. An escape that is not well formed is
// kept as it stands.
std::string MOXDqDecodeAnswerText(std::string_view iText);
