// Links and files opened with the programs of the settings.
#include "engine/open_link.h"

#include <string>
#include <vector>

#include "base/text.h"
#include "engine/system.h"

namespace oralix {

void openLink(System& sys, std::string_view text) {
    std::string t(text);
    std::string program;
    std::vector<std::string> arguments;
    std::string upper = upperCase(t);
    bool link = upper.starts_with("HTTP://") || upper.starts_with("HTTPS://") || upper.starts_with("WWW.");
    if (link) {
        program = sys.settings.read("ORALIX", "PROG.HTM");
        arguments.push_back(DriveMap::hostText(t));
    } else {
        size_t dot = t.find('.');
        std::string ext = dot == std::string::npos ? "" : upperCase(std::string_view(t).substr(dot + 1, 3));
        if (ext != "EXE" && ext != "COM") {
            program = sys.settings.read("ORALIX", "PROG." + ext);
            arguments.push_back(sys.drives.settingPath(t));
            if (program.empty()) {
                program = t;
                arguments.clear();
            }
        } else {
            bool rooted = (t.size() >= 2 && t[1] == ':' && isAsciiLetter(t[0])) || t.starts_with("\\");
            std::string folder = sys.drives.workingDir();
            program = rooted ? t : folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\") + t;
        }
    }
    // A program named in the settings may be a name on the search path; files are mapped to
    // host paths. A link without a program of its own goes to the desktop's browser. Whatever
    // is not a file reaches the host in the host's text.
    std::string target;
    if (program.empty()) {
        target = DriveMap::hostText(upper.starts_with("WWW.") ? "http://" + t : t);
        arguments.clear();
    } else if (upperCase(program).starts_with("HTTP://") || upperCase(program).starts_with("HTTPS://")) {
        target = DriveMap::hostText(program);
    } else {
        std::string host = sys.drives.settingPath(program);
        target = sys.files.fileExists(host) ? host : DriveMap::hostText(program);
    }
    sys.speech.waitUntilSilent();
    sys.opener.open(target, arguments, sys.drives.workingHostDir());
    sys.speech.waitUntilSilent();
}

}  // namespace oralix
