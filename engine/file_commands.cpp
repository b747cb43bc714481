// ABRE, FECHA, CHECA, REMOVE, RENOMEIA, REPLICA, DIR, BUSCA, TAMARQ and HTAMARQ: text files on
// channels, files and folders by name, folder searches and file sizes. Every name goes through
// the drive map, so relative names follow the interpreter's own working directory.
#include "engine/file_commands.h"

#include <charconv>
#include <memory>

#include "base/cp1252.h"
#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"
#include "platform/file_system.h"
#include "platform/user_locale.h"

namespace oralix {

namespace {

constexpr std::string_view kOpenError = "Erro na abertura do arquivo ";
constexpr std::string_view kCloseError = "Erro no fechamento do arquivo";
constexpr std::string_view kRemoveError = "Erro no apagamento do arquivo ";
constexpr std::string_view kFolderError = "Erro no processamento do diret\xF3rio ";
constexpr std::string_view kReadError = "Erro no processamento de arquivo ";
constexpr std::string_view kWriteError = "Erro na escrita de arquivo ";
constexpr size_t kCopyBlock = 30000;

// The tolerant form: a trailing "&" is removed (and the blanks before it); true when there was one.
bool takeAmpersand(std::string_view& rest) {
    if (rest.empty() || rest.back() != '&') return false;
    rest = trim(rest.substr(0, rest.size() - 1));
    return true;
}

void report(System& sys, std::string_view message, std::string_view name) {
    std::string text(message);
    text.append(name);
    sys.speech.speakWriteLine(text);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Where the folder part of a written name ends: after its last separator, or after "X:".
size_t folderPartLength(std::string_view name) {
    for (size_t i = name.size(); i > 0; --i)
        if (isSeparator(name[i - 1])) return i;
    if (name.size() >= 2 && name[1] == ':' && isAsciiLetter(name[0])) return 2;
    return 0;
}

std::string parentOf(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// Opens a file for its size the way TAMARQ and HTAMARQ do; -1 when it cannot be read.
int64_t fileSize(System& sys, std::string_view name) {
    int error = 0;
    auto file = HostFile::open(sys.drives.hostPath(name), HostFile::Mode::Read, error);
    return file ? file->size() : -1;
}

// Reads TAMARQ's and HTAMARQ's operands and the size; false when one cannot be read.
bool sizeOperands(System& sys, std::string_view rest, int& slot, int64_t& size) {
    Interpreter& in = sys.interp;
    ScratchText name(in.scratch);
    if (!readValue(in, rest, *name)) return false;
    slot = readVariable(in, rest);
    if (slot < 0) return false;
    size = fileSize(sys, *name);
    return size >= 0 || fail(in, kFileUnreadable, *name);
}

// REPLICA's copy. Returns false only where the command fails without "&".
bool copyFile(System& sys, std::string_view source, std::string_view target, bool tolerant) {
    int error = 0;
    auto in = HostFile::open(sys.drives.hostPath(source), HostFile::Mode::Read, error);
    if (!in) return tolerant || fail(sys, kFileUnreadable, source);
    std::string targetPath = sys.drives.hostPath(target);
    // Emptying the target would destroy the source when both name the same file.
    if (in->isFileAt(targetPath)) return tolerant || fail(sys, "a c\xF3pia \xE9 o pr\xF3prio arquivo: ", target);
    auto out = HostFile::open(targetPath, HostFile::Mode::Replace, error);
    if (!out) return tolerant || fail(sys, kFileUnwritable, target);
    std::string block(kCopyBlock, '\0');
    for (;;) {
        long got = in->read(block.data(), block.size(), error);
        if (got < 0) {
            if (tolerant) break;
            report(sys, kReadError, source);
            return false;
        }
        if (got == 0) break;
        if (out->writeAll(std::string_view(block.data(), static_cast<size_t>(got))) != 0) {
            if (tolerant) break;
            report(sys, kWriteError, target);
            return false;
        }
    }
    in->close();  // nothing of the source can be lost
    // The copy is whole only once its file is closed: a close that fails (a full disk or a
    // network file system reporting late) fails the command as a write error does.
    if (out->close() != 0 && !tolerant) {
        report(sys, kWriteError, target);
        return false;
    }
    return true;
}

}  // namespace

bool cmdAbre(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    bool append = takeAmpersand(rest);
    int channel = readChannel(rest);
    if (channel < 0) return fail(in, kChannelMissing);
    if (rest.empty()) return fail(in, "falta o nome do arquivo");
    ScratchText name(in.scratch);
    if (!readValue(in, rest, *name)) return false;
    if (name->empty() || !in.channels.openFile(channel, sys.drives.hostPath(*name), append)) {
        report(sys, kOpenError, *name);
        if (name->empty()) return fail(in, "nome de arquivo vazio");
        return fail(in, append ? kFileUnwritable : kFileUnreadable, *name);
    }
    return true;
}

bool cmdFecha(System& sys, std::string_view rest, int) {
    int channel = readChannel(rest);
    // Closing a connection ends the SSL mode of CONECTA SSL.
    if (channel >= 0 && sys.interp.channels.kind(channel) == Channels::Kind::Network) sys.interp.network.sslMode = false;
    if (channel < 0 || !sys.interp.channels.close(channel)) {
        sys.speech.speakWriteLine(kCloseError);
        return fail(sys, channel < 0 ? kChannelMissing : "o arquivo n\xE3o p\xF4" "de ser fechado");
    }
    return true;
}

bool cmdCheca(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    int slot = readVariable(in, rest);
    if (slot < 0 || !rest.empty()) return false;
    in.vars.setInteger(slot, in.run.statusCode);
    return true;
}

bool cmdRemove(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    bool tolerant = takeAmpersand(rest);
    ScratchText name(in.scratch);
    if (!readValue(in, rest, *name) || name->empty()) return false;
    if (removeFile(sys.drives.hostPath(*name)) == 0 || tolerant) return true;
    report(sys, kRemoveError, *name);
    return fail(sys, "o arquivo n\xE3o existe ou n\xE3o pode ser apagado: ", *name);
}

bool cmdRenomeia(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    bool tolerant = takeAmpersand(rest);
    ScratchText oldName(in.scratch), newName(in.scratch);
    if (!readValue(in, rest, *oldName) || !readValue(in, rest, *newName) || !rest.empty()) return false;
    std::string from = sys.drives.hostPath(*oldName);
    std::string to = sys.drives.hostPath(*newName);
    if (!from.empty() && to == from) {
        // The new name differs only in case, so it found the file itself: rename it to the
        // new name as written. A new name that ends in a separator, "." or ".." names a folder,
        // not this file.
        std::string_view written = std::string_view(*newName).substr(folderPartLength(*newName));
        if (written.empty() || written == "." || written == "..") return tolerant;
        to = parentOf(from) + "/" + DriveMap::hostText(written);
        if (to == from) return true;
    }
    return renameNoReplace(from, to) == 0 || tolerant || fail(sys, "o arquivo n\xE3o p\xF4" "de ser renomeado: ", *oldName);
}

bool cmdReplica(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    bool tolerant = takeAmpersand(rest);
    ScratchText source(in.scratch), target(in.scratch);
    if (!readValue(in, rest, *source) || !readValue(in, rest, *target) || !rest.empty()) return false;
    return copyFile(sys, *source, *target, tolerant);
}

bool cmdDir(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    bool tolerant = takeAmpersand(rest);
    enum class Op { Create, Remove, Change } op;
    if (startsWithUpper(rest, "CRIA ")) op = Op::Create;
    else if (startsWithUpper(rest, "REMOVE ")) op = Op::Remove;
    else if (startsWithUpper(rest, "TROCA ")) op = Op::Change;
    else return false;
    rest = trim(rest.substr(rest.find(' ')));
    ScratchText folder(in.scratch);
    if (!readValue(in, rest, *folder) || !rest.empty()) return false;
    bool ok = false;
    switch (op) {
        case Op::Create: ok = makeDirectory(sys.drives.hostPath(*folder)) == 0; break;
        case Op::Remove: ok = removeDirectory(sys.drives.hostPath(*folder)) == 0; break;
        case Op::Change: ok = sys.drives.changeDir(*folder); break;
    }
    if (ok || tolerant) return true;
    report(sys, kFolderError, *folder);
    return fail(sys, "a pasta n\xE3o p\xF4" "de ser criada, removida ou aberta: ", *folder);
}

bool cmdBusca(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    DirectorySearch& search = in.fileState.search;
    int slot = readVariable(in, rest);
    if (slot < 0 || rest.empty()) return false;
    bool folders = false;
    if (startsWithUpper(rest, "DIR")) {
        rest = trim(rest.substr(3));
        folders = true;
    }
    if (startsWithUpper(rest, "FIM")) {
        search.end();
        return true;
    }
    if (startsWithUpper(rest, "PR\xD3XIMO") || startsWithUpper(rest, "PROXIMO")) {
        if (!trim(rest.substr(7)).empty()) return false;
        // The search goes on with the kind it started with.
        in.vars.setText(slot, trim(search.next()));
        return true;
    }
    if (rest.empty()) {
        in.vars.setText(slot, trim(sys.drives.workingDir()));
        return true;
    }
    constexpr size_t kMaxPattern = 512;
    ScratchText pattern(in.scratch);
    if (!readValue(in, rest, *pattern) || !rest.empty() || pattern->size() > kMaxPattern) return false;
    std::string_view p = *pattern;
    size_t folderLength = folderPartLength(p);
    std::string folder = sys.drives.hostPath(folderLength > 0 ? p.substr(0, folderLength) : std::string_view("."));
    in.vars.setText(slot, trim(search.start(folder, p.substr(folderLength), folders)));
    return true;
}

bool cmdTamarq(System& sys, std::string_view rest, int) {
    int slot = 0;
    int64_t size = 0;
    if (!sizeOperands(sys, rest, slot, size)) return false;
    sys.interp.vars.setText(slot, decimal(size));
    return true;
}

std::string readableSize(int64_t bytes, std::string_view decimalSeparator) {
    static constexpr std::string_view kUnits[] = {" B", "KB", " MB", "GB", " TB"};
    double v = static_cast<double>(bytes);
    size_t k = 0;
    while (v >= 1024) {
        v /= 1024;
        ++k;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string text;
    for (const char* c = buf; ec == std::errc() && c != end; ++c) {
        if (*c == '.') text.append(decimalSeparator);
        else text += *c;
    }
    if (k < std::size(kUnits)) text.append(kUnits[k]);
    return text;
}

bool cmdHtamarq(System& sys, std::string_view rest, int) {
    int slot = 0;
    int64_t size = 0;
    if (!sizeOperands(sys, rest, slot, size)) return false;
    sys.interp.vars.setText(slot, readableSize(size, userDecimalSeparator(sys)));
    return true;
}

const std::string& userDecimalSeparator(System& sys) {
    std::string& separator = sys.interp.fileState.decimalSeparator;
    if (separator.empty()) separator = utf8ToCp1252(decimalSeparator(sys.env.numericLocale));
    return separator;
}

}  // namespace oralix
