// The registry's text format: any bytes are decoded and parsed or refused with a reason, and a
// registry that was read is written and read back to the same registry.
#include <memory>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "winshim/registry_file.h"

using namespace oralix;

namespace {

// The text of the HKEY_CURRENT_USER tree that a parsed file builds.
std::string rewritten(const std::vector<RegFileEdit>& edits) {
    RegKey root("HKEY_CURRENT_USER");
    std::vector<RegFileEdit> mine;
    for (const auto& e : edits)
        if (e.key.root == RegRoot::CurrentUser) mine.push_back(e);
    applyRegEdits(root, mine);
    return formatRegText(root, "HKEY_CURRENT_USER", "\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    RegFileError error;
    std::vector<RegFileEdit> edits;
    if (!decodeRegFileBytes(fuzz::asText(data, size), text, error) || !parseRegText(text, edits, error)) {
        fuzz::check(!error.reason.empty(), "a refused file has a reason");
        return 0;
    }
    std::string once = rewritten(edits);

    // As the registry file (UTF-8) and as an export (UTF-16 with a mark), read back.
    for (const std::string& bytes : {once, utf8ToUtf16Le(once, true)}) {
        std::string back;
        RegFileError backError;
        std::vector<RegFileEdit> backEdits;
        fuzz::check(decodeRegFileBytes(bytes, back, backError), "a written file decodes");
        fuzz::check(back == once, "a written file decodes to its text");
        fuzz::check(parseRegText(back, backEdits, backError), "a written file parses");
        fuzz::check(rewritten(backEdits) == once, "a written file reads back to the same registry");
    }
    return 0;
}
