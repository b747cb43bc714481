// The host's part of the redirected child's pipes, for the process launcher (process_launcher.cpp);
// each system's process.cpp defines them.
#pragma once

#include "platform/unique_fd.h"

namespace oralix {

// A pipe whose two ends stay ours: a child gets its end through the process starter.
bool makeChildPipe(UniqueFd& readEnd, UniqueFd& writeEnd);
// Our end of a child's pipe never blocks: a read or write that cannot go on at once returns.
void neverBlock(int fd);

}  // namespace oralix
