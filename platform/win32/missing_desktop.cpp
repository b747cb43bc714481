// The desktop on Windows until its MSAA family comes: the accessibility service answers as a
// desktop without the facility, and missing() says why, which the commands that need it say once.
#include "platform/accessibility_monitor.h"
#include "platform/atspi_accessibility.h"
#include "platform/win32/missing_facility.h"

namespace oralix {

namespace {

class MissingAccessibility : public AccessibilityService {
public:
    bool listen(EventSink) override { return false; }
    void stopListening() override {}
    std::string missing() const override { return notYetOnWindows("a leitura de objetos de outros programas (MSAA)"); }
    std::shared_ptr<AccessibleObject> objectAt(ScreenPoint) override { return nullptr; }
    std::optional<AccessibleProperties> read(const AccessibleObject&) override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<AccessibilityService> makeAtspiAccessibility() { return std::make_unique<MissingAccessibility>(); }

std::unique_ptr<AccessibilityMonitor> makeDesktopAccessibilityMonitor() {
    return std::make_unique<AccessibilityMonitor>(makeAtspiAccessibility());
}

}  // namespace oralix
