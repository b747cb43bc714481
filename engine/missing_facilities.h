// Desktop facilities a command needs and the desktop lacks (no display, no XTest, ...): each is
// said once on standard error, the first time a command needs it, since the command itself goes
// on as it would with no window to act on.
#pragma once

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "base/cp1252.h"

namespace oralix {

class MissingFacilities {
public:
    // Says the text (Windows-1252) unless it was said before in this run.
    void sayOnce(std::string_view what) {
        if (!said_.emplace(what).second) return;
        write(cp1252ToUtf8(what));
    }
    // Writes one UTF-8 line: the program puts its own writer here, which says its name in front
    // as on its other lines; plain standard error until then; tests record the lines.
    std::function<void(const std::string&)> write = [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    };

private:
    std::set<std::string, std::less<>> said_;
};

}  // namespace oralix
