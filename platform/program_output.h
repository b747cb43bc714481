// Running a program on a text: what it reads is given, what it writes is kept. For measuring
// tools that hand a whole batch to another program at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oralix {

// Runs argv[0] (a host path) with the arguments, its input the text and its output kept in
// `output`; its errors go to ours. Both go through unnamed temporary files, so a program that
// writes much before it has read everything cannot block. The exit status (128 + the signal
// when a signal ended it), or -1 with a reason in `error` when it could not be run or its
// output could not be read.
int runProgramOnText(const std::vector<std::string>& argv, std::string_view input, std::string& output,
                     std::string& error);

}  // namespace oralix
