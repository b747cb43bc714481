// Formatting of speech-log lines.
#include "speech/speech_log.h"

#include "base/cp1252.h"
#include "base/text.h"

namespace oralix {

// Builds the line in the reused member line_ before handing it to the sink; a byte below 32
// becomes {#N} (a tab shows as {#9}), any other is converted from Windows-1252 to UTF-8.
void SpeechLog::record(std::string_view action, std::string_view text) {
    if (!sink_) return;
    line_.assign(action);
    line_ += ": ";
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 32) {
            line_ += "{#";
            appendDecimal(line_, u);
            line_ += '}';
        } else {
            appendCp1252AsUtf8(line_, u);
        }
    }
    line_ += '\n';
    sink_(line_);
}

void SpeechLog::record(std::string_view action) {
    if (!sink_) return;
    line_.assign(action);
    line_ += '\n';
    sink_(line_);
}

}  // namespace oralix
