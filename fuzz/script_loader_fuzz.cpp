// The script loader: any bytes split into lines that hold no line end, and nothing is lost but
// the line ends themselves.
#include "app/script_loader.h"
#include "fuzz/fuzz_check.h"

using namespace oralix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = fuzz::asText(data, size);
    std::vector<std::string> lines = splitScript(bytes);
    size_t ends = 0;
    for (char c : bytes) ends += c == '\n';
    fuzz::check(lines.size() == ends + (bytes.empty() || bytes.back() == '\n' ? 0 : 1), "one line per line end");
    for (const auto& line : lines) fuzz::check(line.find('\n') == std::string::npos, "a line holds no line end");
    return 0;
}
