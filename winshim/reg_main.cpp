// reg OPERATION ...: the registry tool that scripts run, working on the per-user registry.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "winshim/reg_tool.h"
#include "platform/environment.h"

using namespace oralix;

namespace {

// Passes the tool's Windows-1252 bytes straight to the process streams and reads yes/no replies
// from standard input.
class StandardIo : public RegToolIo {
public:
    void out(std::string_view bytes) override {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        // Flushing after each write shows a question before answer() blocks on std::cin.
        std::fflush(stdout);
    }
    void err(std::string_view bytes) override {
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        std::fflush(stderr);
    }
    std::optional<std::string> answer() override {
        std::string line;
        // End of input or a read error gives nothing, and confirm takes that as a refusal.
        if (!std::getline(std::cin, line)) return std::nullopt;
        return line;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The program name is dropped, because runRegTool reads the operation word from args[0].
    std::vector<std::string> args(argv + 1, argv + argc);
    auto files = makeSystemFiles();
    Environment env = readEnvironment();
    RegistryStore store(*files, RegistryStore::defaultPath(env));
    DriveMap drives(env);
    StandardIo io;
    RegToolContext ctx{store, drives, *files, io};
    return runRegTool(args, ctx);
}
