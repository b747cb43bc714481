// The `reg` program's work: add, query, delete, export and import on the per-user registry,
// answering with the texts, the Windows-1252 encoding, the CR LF line ends and the exit codes
// the Windows tool of a Portuguese installation uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/files.h"
#include "winshim/registry_store.h"

namespace oralix {

// Where the tool's output goes and where the answers to its questions come from.
class RegToolIo {
public:
    virtual ~RegToolIo() = default;
    // Windows-1252 bytes for standard output and standard error.
    virtual void out(std::string_view bytes) = 0;
    virtual void err(std::string_view bytes) = 0;
    // One line typed in answer to a yes/no question; nothing when input has ended.
    virtual std::optional<std::string> answer() = 0;
};

struct RegToolContext {
    RegistryStore& store;
    const DriveMap& drives;  // file names given to export and import
    Files& files;
    RegToolIo& io;
};

// The success line, in Windows-1252.
inline constexpr std::string_view kRegSuccessText = "A opera\xE7\xE3o foi conclu\xED" "da com \xEAxito.";

// Runs one `reg` command line (the arguments after the program name, each UTF-8 or
// Windows-1252); the exit code: 0 done, 1 failed or refused.
int runRegTool(const std::vector<std::string>& args, RegToolContext& ctx);

}  // namespace oralix
