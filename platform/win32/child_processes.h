// The children this program started on Windows, by process id: the platform's interface hands
// out process ids (ints), and Windows waits for a process through its handle, kept here from
// the start until the child has ended and its exit code was taken.
#pragma once

#include <optional>

namespace oralix {

// Keeps the process handle of a started child (the table owns it from now on).
void rememberChild(int pid, void* processHandle);

enum class ChildWait { Poll, UntilEnd };

// The child's exit code once it has ended (its handle is then closed and forgotten); nothing
// while it runs (Poll), or when the id is no child of ours. An exit code beyond the range of an
// int (an exception's code, 0xC0000005) comes back as 255.
std::optional<int> childExitCode(int pid, ChildWait wait);

// True when the id is a child of ours whose end was not yet taken.
bool isRememberedChild(int pid);

}  // namespace oralix
