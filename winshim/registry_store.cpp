// The per-user registry file: loading, atomic saving and the lock that serialises changes.
#include "winshim/registry_store.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include "base/cp1252.h"
#include "base/text.h"
#include "platform/environment.h"
#include "winshim/registry_file.h"

namespace oralix {

namespace {
// How long lockForChange waits for another program to release the lock before reporting the
// registry as busy.
constexpr auto kLockWait = std::chrono::seconds(10);

// Creates every missing folder above the registry file; a bare file name has an empty parent, so
// there is nothing to create. The failure text is converted to Windows-1252 like the store's other
// errors.
bool makeParentFolder(const std::string& path, std::string& error) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = utf8ToCp1252(parent.string() + ": " + ec.message());
        return false;
    }
    return true;
}
}  // namespace

RegistryStore::RegistryStore(Files& files, std::string path)
    : files_(files), path_(std::move(path)), root_(std::make_unique<RegKey>("HKEY_CURRENT_USER")) {}

RegistryStore::~RegistryStore() = default;

std::string RegistryStore::defaultPath(const Environment& env) { return env.settingsFolder + "/Registro.reg"; }

bool RegistryStore::lockForChange(std::string& error) {
    // The lock is kept until the store is destroyed, so a second call succeeds at once without
    // waiting again.
    if (lock_.held()) return true;
    if (!makeParentFolder(path_, error)) return false;
    std::string lockPath = path_ + ".lock";
    bool busy = false;
    std::string lockError;
    // `busy` separates another holder of the lock (a fixed message) from a failure to take it at
    // all (the lock's own error text).
    if (!lock_.acquire(lockPath, kLockWait, busy, lockError)) {
        error = busy ? utf8ToCp1252(path_) + ": o Registro est\xE1 ocupado por outro programa" : utf8ToCp1252(lockError);
        return false;
    }
    // Every writer of the file holds this lock, so a temporary file of a write is now the
    // leftover of a program ended between writing it and putting it in place.
    removeAtomicWriteLeftovers(path_);
    return true;
}

bool RegistryStore::load(std::string& error) {
    // The tree is reset before anything is read, so a failed load leaves an empty registry rather
    // than a mix with earlier contents.
    root_ = std::make_unique<RegKey>("HKEY_CURRENT_USER");
    std::error_code ec;
    // A missing file (no error from the check) is an empty registry; when the check itself fails,
    // readFile reports the problem.
    if (!std::filesystem::exists(path_, ec) && !ec) return true;
    std::string bytes, text, readError;
    if (!files_.readFile(path_, bytes, readError)) {
        error = utf8ToCp1252(readError);
        return false;
    }
    RegFileError fileError;
    std::vector<RegFileEdit> edits;
    // Decoding and parsing stop at the first failure, and both report it through `fileError`.
    bool ok = decodeRegFileBytes(bytes, text, fileError) && parseRegText(text, edits, fileError);
    if (ok) {
        for (const auto& e : edits) {
            // Any key outside HKEY_CURRENT_USER refuses the whole file; edits carry no line
            // number, so the reason refers to the whole file.
            if (e.key.root == RegRoot::CurrentUser) continue;
            ok = false;
            fileError.line = 0;
            fileError.reason = "chave fora de HKEY_CURRENT_USER";
            break;
        }
    }
    if (!ok) {
        error = "O arquivo do Registro " + utf8ToCp1252(path_) + " est\xE1 danificado";
        // `reason` is already Windows-1252, so it is appended unconverted, e.g. " (linha 3: ...)".
        if (fileError.line > 0) error += " (linha " + decimal(fileError.line) + ": " + fileError.reason + ")";
        else error += " (" + fileError.reason + ")";
        return false;
    }
    // Edits are applied only after the whole file has been checked, so a refused file never
    // changes the tree.
    applyRegEdits(*root_, edits);
    return true;
}

bool RegistryStore::save(std::string& error) {
    if (!makeParentFolder(path_, error)) return false;
    std::string writeError;
    // The whole tree is written in one piece with "\n" line ends; writeFileAtomic replaces the old
    // file.
    if (!files_.writeFileAtomic(path_, formatRegText(*root_, "HKEY_CURRENT_USER", "\n"), writeError)) {
        error = utf8ToCp1252(writeError);
        return false;
    }
    return true;
}

std::optional<std::string> RegistryStore::readString(std::string_view keyPath, std::string_view valueName) const {
    auto path = parseRegPath(keyPath);
    // Paths under other roots give nothing, because the store keeps only HKEY_CURRENT_USER.
    if (!path || path->root != RegRoot::CurrentUser) return std::nullopt;
    const RegKey* key = findRegKey(*root_, path->parts);
    const RegValue* v = key ? key->value(valueName) : nullptr;
    // A value of another type, such as REG_DWORD, gives nothing even though it exists.
    if (!v || (v->type != kRegSz && v->type != kRegExpandSz)) return std::nullopt;
    return v->data;
}

}  // namespace oralix
