// The settings file reader: any text gives settings, and a key read back is one of its lines.
#include "console/settings.h"
#include "fuzz/fuzz_check.h"

using namespace oralix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::asText(data, size);
    Settings settings(text);
    const char* const sections[] = {"", "VIDEO", "SINTETIZADOR", "UNIDADES", "TRADUTOR"};
    const char* const keys[] = {"", "DIRROTEIRIX", "C", "DIFONES1", "Fonte"};
    for (const char* section : sections) {
        for (const char* key : keys) {
            if (auto v = settings.value(section, key))
                fuzz::check(text.find(*v) != std::string_view::npos, "a value comes from the text");
        }
    }
    return 0;
}
