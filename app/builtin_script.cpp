// The built-in sound-scheme script. Until the full tool is written, a short script that says so.
#include "app/builtin_script.h"

namespace oralix {

const std::vector<std::string_view>& builtinScriptLines() {
    static const std::vector<std::string_view> lines = {
        "* timbrix: sons do Windows",
        "escreve \"O timbrix ainda n\xE3o est\xE1 pronto nesta vers\xE3o.\"",
        "termina",
    };
    return lines;
}

}  // namespace oralix
