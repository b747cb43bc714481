// Command lines for CreateProcess: Windows hands a child one text, and the child's C runtime
// splits it again into words (the MSVCRT rules: blanks separate, double quotes group, a run of
// backslashes is literal unless a quote follows it). The words here are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oralix {

// One word written so that the MSVCRT rules give it back unchanged: as it is when it holds no
// blank, tab or quote (and is not empty), else in quotes, with every quote and the backslashes
// before a quote (or before the closing quote) doubled as the rules need.
std::string quotedArgument(std::string_view word);

// The command line of argv. The program's own name (argv[0]) is quoted when it holds a blank:
// the rules read it without backslash escapes. cmd.exe reads the text after its "/c" or "/k"
// with rules of its own: that text goes as it is (in one more pair of quotes when it begins
// with a quote, since cmd drops the first and the last quote of such a text).
std::string windowsCommandLine(const std::vector<std::string>& argv);

}  // namespace oralix
