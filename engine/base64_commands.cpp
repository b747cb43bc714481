// CODBASE64 and DECODBASE64 code a variable's text in place (a decoded zero byte stays in the
// text like any other byte). CODARQBASE64 and DECODARQBASE64 read the source in blocks of 1024
// bytes and write the target as they go, so a file of any size passes through a few kilobytes:
// coded files are text lines of 64 characters ended by CR LF; in decoding, line ends, blanks and
// other characters outside the alphabet are skipped and the first "=" ends the data.
#include "engine/base64_commands.h"

#include <memory>

#include "base/base64.h"
#include "engine/file_commands.h"
#include "engine/operands.h"
#include "engine/system.h"
#include "platform/file_system.h"

namespace oralix {

namespace {

constexpr size_t kBlock = 1024;
constexpr size_t kLineLength = 64;

// Replaces the variable's text with what `code` makes of it.
template <typename Code>
bool codeVariable(System& sys, std::string_view rest, Code code) {
    Interpreter& in = sys.interp;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    in.vars.setText(slot, code(in.vars.text(slot)));
    return true;
}

// Reads the file src block by block through `code` (block, out) into dst, writing `out` each
// time it holds a block or more; `finish` (out) adds what comes after the last block, and
// `done` tells when nothing more of the source is needed.
template <typename Code, typename Finish, typename Done>
bool codeFile(System& sys, std::string_view rest, Code code, Finish finish, Done done) {
    Interpreter& in = sys.interp;
    ScratchText source(in.scratch), target(in.scratch);
    if (!readValue(in, rest, *source) || !readValue(in, rest, *target)) return false;
    int error = 0;
    auto from = HostFile::open(sys.drives.hostPath(*source), HostFile::Mode::Read, error);
    if (!from) return fail(in, kFileUnreadable, *source);
    std::string targetPath = sys.drives.hostPath(*target);
    // Emptying the target first would destroy the source when both name the same file.
    if (from->isFileAt(targetPath)) return fail(in, "a origem e o destino s\xE3o o mesmo arquivo: ", *target);
    auto to = HostFile::open(targetPath, HostFile::Mode::Replace, error);
    if (!to) return fail(in, kFileUnwritable, *target);
    std::string block(kBlock, '\0'), out;
    auto flush = [&] {
        bool ok = to->writeAll(out) == 0;
        out.clear();
        return ok;
    };
    while (!done()) {
        long got = from->read(block.data(), block.size(), error);
        if (got < 0) return fail(in, kFileUnreadable, *source);
        if (got == 0) break;
        code(std::string_view(block.data(), static_cast<size_t>(got)), out);
        if (out.size() >= kBlock && !flush()) return fail(in, kFileUnwritable, *target);
    }
    finish(out);
    // The target is whole only once its close succeeded (a full disk may be told only then).
    if (!flush() || to->close() != 0) return fail(in, kFileUnwritable, *target);
    return true;
}

}  // namespace

bool cmdCodbase64(System& sys, std::string_view rest, int) {
    return codeVariable(sys, rest, [](std::string_view text) { return base64Encode(text); });
}

bool cmdDecodbase64(System& sys, std::string_view rest, int) {
    return codeVariable(sys, rest, [](std::string_view text) { return base64Decode(text); });
}

bool cmdCodarqbase64(System& sys, std::string_view rest, int) {
    Base64Encoder encoder(kLineLength);
    return codeFile(
        sys, rest, [&](std::string_view bytes, std::string& out) { encoder.add(bytes, out); },
        [&](std::string& out) { encoder.finish(out); }, [] { return false; });
}

bool cmdDecodarqbase64(System& sys, std::string_view rest, int) {
    Base64Decoder decoder;
    return codeFile(
        sys, rest, [&](std::string_view text, std::string& out) { decoder.add(text, out); }, [](std::string&) {},
        [&] { return decoder.ended(); });
}

}  // namespace oralix
