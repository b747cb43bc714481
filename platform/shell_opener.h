// The desktop's "open": runs a program with parameters, or hands a document or link to the
// desktop's opener (xdg-open). Returns at once; the program runs on its own.
#pragma once

#include <string>
#include <vector>

namespace oralix {

// Splits parameters as Windows does: blanks separate, double quotes group, backslashes are
// literal.
std::vector<std::string> splitParameters(const std::string& parameters);

class ShellOpener {
public:
    ~ShellOpener();
    // Opens `target` (a host path, a program name found on PATH, or a document or link) in
    // `folder`: a program runs with the arguments, anything else goes to xdg-open. False when
    // nothing could be started.
    bool open(const std::string& target, const std::vector<std::string>& arguments, const std::string& folder);

private:
    void reap();
    std::vector<int> children_;
};

}  // namespace oralix
