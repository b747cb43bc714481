// CRIABIN, ESCREVEBYTE, LEBYTE, GRAVABYTES, LIMPABYTES and FECHABIN: binary files built byte by
// byte in the write buffer and written out to one binary output file.
#include "engine/binary_buffer_commands.h"

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"
#include "platform/file_system.h"

namespace oralix {

bool cmdCriabin(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    ScratchText name(in.scratch);
    if (!readValue(in, rest, *name)) return false;
    // A binary file already open stays open and unchanged.
    if (in.fileState.binaryFile) return false;
    int error = 0;
    in.fileState.binaryFile = HostFile::open(sys.drives.hostPath(*name), HostFile::Mode::CreateNew, error);
    return in.fileState.binaryFile != nullptr;
}

bool cmdEscrevebyte(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    ScratchText text(in.scratch);
    if (!readValue(in, rest, *text)) return false;
    // Bytes that do not fit are refused whole: the buffer never takes part of a value.
    return in.fileState.bytes.append(*text);
}

bool cmdLebyte(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    ByteBuffer& bytes = in.fileState.bytes;
    ScratchText name(in.scratch), fromText(in.scratch), toText(in.scratch);
    if (!readValue(in, rest, *name) || !readValue(in, rest, *fromText) || !readValue(in, rest, *toText)) return false;
    if (bytes.full()) return false;
    std::optional<int32_t> from = toInteger(*fromText), to = toInteger(*toText);
    if (!from || !to) return false;
    int error = 0;
    auto file = HostFile::open(sys.drives.hostPath(*name), HostFile::Mode::Read, error);
    if (!file) return false;
    int64_t size = file->size();
    if (size < 0 || size > static_cast<int64_t>(bytes.capacity())) return false;
    if (*from > *to) return false;
    int64_t count = *from == *to ? 1 : int64_t{*to} - *from;
    if (*from < 0 || *from >= size || !file->seek(*from)) return false;
    size_t wanted = static_cast<size_t>(std::min(count, size - *from));
    // More bytes than the buffer has room for are refused whole.
    size_t fill = bytes.fill();
    char* at = bytes.extend(wanted);
    if (at == nullptr) return false;
    size_t got = 0;
    while (got < wanted) {
        long n = file->read(at + got, wanted - got, error);
        if (n < 0) {
            bytes.keep(fill);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.keep(fill + got);
    return true;
}

bool cmdGravabytes(System& sys, std::string_view, int) {
    FileCommandState& state = sys.interp.fileState;
    if (!state.binaryFile) return false;
    if (state.binaryFile->writeAll(state.bytes.filled()) != 0) return false;
    state.bytes.empty();
    return true;
}

bool cmdLimpabytes(System& sys, std::string_view, int) {
    sys.interp.fileState.bytes.discard();
    return true;
}

bool cmdFechabin(System& sys, std::string_view, int) {
    FileCommandState& state = sys.interp.fileState;
    if (!state.binaryFile) return false;
    int error = state.binaryFile->close();
    state.binaryFile.reset();
    return error == 0;
}

}  // namespace oralix
