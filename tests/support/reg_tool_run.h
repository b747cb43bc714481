// Running the reg program's commands in the test process: on a registry file and drives the test
// chooses, with the answers to its questions given and its output and exit code kept.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/files.h"
#include "winshim/reg_tool.h"
#include "winshim/registry_store.h"

namespace oralix::testing {

struct RegOutcome {
    int code = -1;
    std::string out, err;  // Windows-1252, as the program writes them
};

class CapturingRegIo : public RegToolIo {
public:
    explicit CapturingRegIo(std::deque<std::string> answers) : answers_(std::move(answers)) {}
    void out(std::string_view b) override { out_ += b; }
    void err(std::string_view b) override { err_ += b; }
    std::optional<std::string> answer() override {
        if (answers_.empty()) return std::nullopt;
        std::string a = answers_.front();
        answers_.pop_front();
        return a;
    }
    std::string out_, err_;

private:
    std::deque<std::string> answers_;
};

// One reg command line on the registry kept in `registryFile`; file names are found through
// `drives` (relative ones in its current folder).
inline RegOutcome runRegCommand(const std::string& registryFile, const DriveMap& drives, const std::vector<std::string>& args,
                                std::deque<std::string> answers = {}) {
    auto files = makeSystemFiles();
    RegistryStore store(*files, registryFile);
    CapturingRegIo io(std::move(answers));
    RegToolContext ctx{store, drives, *files, io};
    RegOutcome o;
    o.code = runRegTool(args, ctx);
    o.out = io.out_;
    o.err = io.err_;
    return o;
}

}  // namespace oralix::testing
