// The intonation codes of the tokens: each token line "[class]text" becomes "code|text", where
// the code is the three-character code of the first rule matching the classes of the
// previous, current and next tokens ("555" when none does). A code starting with "?" takes, in
// place of the "?", the last digit of the previous token's code ("5" for the first token).
#pragma once

#include <string>
#include <vector>

#include "frontend/prosody_config.h"

namespace oralix::frontend {

inline constexpr std::string_view kNeutralCode = "555";

std::vector<std::string> codeTokens(const std::vector<std::string>& tokens, const std::vector<IntonationRule>& rules);

}  // namespace oralix::frontend
