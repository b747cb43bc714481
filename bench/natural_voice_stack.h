// The natural voice for the benchmarks: the front end over the shipped data files and the real
// engine over the shipped voice (the installation's oxhome/aureatts folder), speaking into a
// given wave output. Everything a script would hear of it, without the speech core around it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "frontend/front_end.h"
#include "frontend/letter_rules.h"
#include "platform/files.h"
#include "voices/natural_voice.h"

namespace oralix::bench {

struct NaturalVoiceStack {
    NaturalVoiceStack(Files& files, frontend::WaveOutput& output, const std::string& dataFolder)
        : folder((std::filesystem::path(dataFolder) / "oxhome" / "aureatts").string()),
          engine([&files](const std::string& path, std::string& reason) -> std::optional<std::string> {
              std::string bytes;
              if (!files.readFile(path, bytes, reason)) return std::nullopt;
              return bytes;
          }),
          frontEnd(engine, output, frontend::fileHooks(rules, [&files](const std::string& path) -> std::optional<std::string> {
                       std::string bytes, error;
                       if (!files.readFile(path, bytes, error)) return std::nullopt;
                       return bytes;
                   })) {}

    // Opens the front end at the default speed and pitch; false (with the reason) when the
    // voice or a data file is missing or refused.
    bool open(std::string& failure) {
        std::string base = folder + "/portug";
        frontend::FrontEndPaths paths{folder + "/br4", base + ".nrl", base + ".exc", base + ".abr", base + ".pro", base + ".dfn"};
        if (frontEnd.open(paths, 0, 0)) return true;
        failure = engine.failure().empty() ? "a data file under " + folder + " is missing or refused" : engine.failure();
        return false;
    }

    std::string folder;
    frontend::FrontEndRules rules;
    VoiceFileEngine engine;
    frontend::FrontEnd frontEnd;
};

}  // namespace oralix::bench
