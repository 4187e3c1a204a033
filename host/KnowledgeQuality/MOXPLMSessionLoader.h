#pragma once
#include <memory>
#include <string>
#include <string_view>
#include "MOXHostExport.h"
#include "MOXPLMSession.h"
#include "MOXResult.h"

// Reads a session file (format in docs/session-format.md) into a new session.
//
// On failure the result is MOX_E_FAIL, oSession is left as it was and oError says where and what:
// "FILE:LINE:COLUMN: ..." for text that is not JSON, "FILE: at /json/pointer: ..." for JSON that is
// not a valid session, "FILE: ..." for a file that cannot be read.
class MOXHOST_API MOXPLMSessionLoader {
 public:
  static MOXResult LoadFile(const std::string& iPath, std::shared_ptr<MOXPLMSession>& oSession, std::string& oError);
  // iSourceName names the text in messages.
  static MOXResult LoadText(std::string_view iText, const std::string& iSourceName,
                            std::shared_ptr<MOXPLMSession>& oSession, std::string& oError);

  // Rulesets nest at most this deep.
  static constexpr int kMaxRuleSetDepth = 32;
};
