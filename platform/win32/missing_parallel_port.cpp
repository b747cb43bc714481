// The parallel port on Windows: no driver is reached yet; opening fails with the reason.
#include "platform/parallel_port.h"
#include "platform/win32/missing_facility.h"
#include "base/cp1252.h"

namespace oralix {

std::unique_ptr<ParallelPort> openParallelPort(const std::string&, std::string& why) {
    why = cp1252ToUtf8(notYetOnWindows("a porta paralela"));
    return nullptr;
}

}  // namespace oralix
