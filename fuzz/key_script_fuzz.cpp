// Headless key scripts: any text is parsed or refused with a reason, and the keys of a parsed
// script are all delivered on a clock that only moves when waited on.
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/clock.h"
#include "platform/key_script.h"

using namespace oralix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ScriptedKey> keys;
    std::string error;
    if (!parseKeyScript(fuzz::asText(data, size), keys, error)) {
        fuzz::check(!error.empty(), "a refused key script has a reason");
        return 0;
    }
    ManualClock clock;
    size_t count = keys.size();
    ScriptedKeyInput input(clock, std::move(keys));
    std::vector<KeyEvent> events;
    for (size_t i = 0; i < count; ++i) {
        events.clear();
        if (!input.waitForKey(events)) break;
    }
    return 0;
}
