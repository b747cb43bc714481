// psola_check: synthesizes a phone input (a file, or standard input for "-") with a voice file
// and reports how the output meets the input (see synthesis_check.h and tools/README.md):
//
//     psola_check VOICE [INPUT|-] [--wav FILE]
//
// Exit status 0 when every phone and pitch target is within bounds, no sample is clipped and
// the silences are silent; 1 when not; 2 when the voice, the input or the wave cannot be used.
// Files are read and written through the injected functions.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

struct CheckToolIo {
    // The bytes of the file at `path`; false with the reason when it cannot be read.
    std::function<bool(const std::string& path, std::string& bytes, std::string& error)> readFile;
    std::function<bool(const std::string& path, std::string_view bytes, std::string& error)> writeFile;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

int runPsolaCheck(const std::vector<std::string>& args, const CheckToolIo& io);

}  // namespace oralix
