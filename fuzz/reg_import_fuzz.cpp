// `reg import` of any file, through the reg tool with the file injected: it is imported or
// refused with a message, and an imported registry exports and imports back to the same file.
#include <map>
#include <optional>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "winshim/reg_tool.h"
#include "winshim/registry_store.h"

using namespace oralix;

namespace {

// The system's files, except those given here, which are read and written in memory.
class InjectedFiles : public Files {
public:
    // Any path that is not a key of injected passes through to the wrapped files; keys must match
    // the path string exactly.
    explicit InjectedFiles(Files& real) : real_(real) {}
    std::map<std::string, std::string> injected;

    bool readFile(const std::string& path, std::string& out, std::string& error) override {
        auto it = injected.find(path);
        if (it == injected.end()) return real_.readFile(path, out, error);
        out = it->second;
        return true;
    }
    // Only paths already in the map stay in memory. Registro.reg is not injected, so the store's
    // writes reach the disk in the scratch folder.
    bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& error) override {
        auto it = injected.find(path);
        if (it == injected.end()) return real_.writeFileAtomic(path, bytes, error);
        it->second = bytes;
        return true;
    }
    std::unique_ptr<AppendFile> createForAppend(const std::string& path, std::string& error) override {
        return real_.createForAppend(path, error);
    }
    bool fileExists(const std::string& path) override { return injected.count(path) || real_.fileExists(path); }
    std::unique_ptr<ReadFile> openForReading(const std::string& path) override { return real_.openForReading(path); }

private:
    Files& real_;
};

// Normal output is dropped, error text is collected for the check that a refusal says why, and a
// prompt gets no answer.
class QuietIo : public RegToolIo {
public:
    void out(std::string_view) override {}
    void err(std::string_view bytes) override { errors += bytes; }
    std::optional<std::string> answer() override { return std::nullopt; }
    std::string errors;
};

struct Setup {
    fuzz::ScratchFolder folder;
    std::unique_ptr<Files> system = makeSystemFiles();
    InjectedFiles files{*system};
    DriveMap drives{(folder.path() / "drive_c").string(), (folder.path() / "data").string()};
    std::string registry = (folder.path() / "Registro.reg").string();
    std::string in = (folder.path() / "in.reg").string();
    std::string out = (folder.path() / "out.reg").string();

    Setup() {
        std::filesystem::create_directories(folder.path() / "drive_c");
        // The relative names "in.reg" and "out.reg" passed to reg are taken against this folder,
        // where the injected paths lie.
        drives.changeDir(folder.path().string());
        // operator[] creates empty entries, so both paths are served from memory before any input
        // is set.
        files.injected[in];
        files.injected[out];
    }
    // A new store is opened on each call, so state passes between calls only through Registro.reg
    // on disk.
    int reg(const std::vector<std::string>& args, std::string& errors) {
        RegistryStore store(files, registry);
        QuietIo io;
        RegToolContext ctx{store, drives, files, io};
        int code = runRegTool(args, ctx);
        errors = io.errors;
        return code;
    }
    std::string registryText() {
        std::string bytes, error;
        if (!system->readFile(registry, bytes, error)) return {};
        return bytes;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup s;
    std::error_code ec;
    // The registry file goes before each input, so each import starts from an empty registry; the
    // error code hides a missing file.
    std::filesystem::remove(s.registry, ec);
    s.files.injected[s.in] = fuzz::asText(data, size);
    std::string errors;
    int code = s.reg({"import", "in.reg"}, errors);
    fuzz::check(code == 0 || code == 1, "reg ends with 0 or 1");
    if (code != 0) {
        fuzz::check(!errors.empty(), "a refused import says why");
        return 0;
    }
    std::string imported = s.registryText();
    // /y is passed because out.reg already exists in the map; the export text lands in memory, not
    // on disk.
    fuzz::check(s.reg({"export", "HKCU", "out.reg", "/y"}, errors) == 0, "an imported registry exports");
    // Removed again, so the second import starts empty and the comparison tests only what the
    // export carried.
    std::filesystem::remove(s.registry, ec);
    fuzz::check(s.reg({"import", "out.reg"}, errors) == 0, "an export imports");
    fuzz::check(s.registryText() == imported, "an export imports back to the same registry");
    return 0;
}
