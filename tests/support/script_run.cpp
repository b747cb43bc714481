// Test harness implementation.
#include "tests/support/script_run.h"

#include <stdexcept>

#include "base/text.h"

namespace oralix::testing {

// The ini text is the only settings source; the second, empty Settings stands for the absent
// legacy file.
ScriptRun::ScriptRun(LocalTime start, std::string settingsIni, Environment env)
    : ScriptRun(start, SettingsReader(Settings(settingsIni), Settings(), env.programFolder, env.settingsFolder), env) {}

// The initialiser list only fills members that later ones need: keys_ takes the already-built
// clock_, and log_ writes into speech_ and soundErrors_, which are declared before it.
ScriptRun::ScriptRun(LocalTime start, SettingsReader settings, Environment env)
    : clock_(start), files_(makeSystemFiles()), keys_(std::make_unique<ScriptedKeyInput>(clock_, std::vector<ScriptedKey>{})),
      log_([this](std::string_view line) {
          std::string l(line);
          // The trailing newline is dropped so stored lines never end in "\n". Lines beginning
          // "error: " go to soundErrors_, all others to speech_.
          if (!l.empty() && l.back() == '\n') l.pop_back();
          (l.starts_with("error: ") ? soundErrors_ : speech_).push_back(std::move(l));
      }) {
    // Built in dependency order: console before wave queue, wave queue before speech, speech
    // before System.
    console_ = std::make_unique<Console>(output_, *keys_, clock_);
    audio_ = makeSilentOutput();
    waves_ = std::make_unique<WaveQueue>(*audio_, *console_, *files_);
    speechLib_ = std::make_unique<Speech>(*console_, log_, *waves_, *files_);
    sys_ = std::make_unique<System>(clock_, *files_, *console_, *speechLib_, std::move(settings), env);
}

void ScriptRun::setKeys(std::string_view keyScript) {
    std::vector<ScriptedKey> keys;
    std::string error;
    // On a parse error this throws with the parser's message, and the keys already set stay as
    // they were.
    if (!parseKeyScript(keyScript, keys, error)) throw std::invalid_argument("bad key script: " + error);
    keys_->setKeys(std::move(keys));
}

void ScriptRun::storeScript(std::string_view script) {
    int n = 0;
    while (true) {
        size_t end = script.find('\n');
        std::string_view line = script.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        interp().storeLine(line, ++n);
        if (end == std::string_view::npos) break;
        script.remove_prefix(end + 1);
    }
}

ScriptResult ScriptRun::run(std::string_view script) {
    storeScript(script);
    ScriptResult r;
    try {
        RunResult rr = interp().runScript();
        r.outcome = rr.outcome;
        r.line = rr.line;
        r.cause = rr.cause;
    } catch (const ConsoleClosed&) {
        r.consoleClosed = true;
    }
    return r;
}

ScriptResult ScriptRun::runAndReport(std::string_view script) {
    storeScript(script);
    ScriptResult r;
    try {
        RunResult rr = interp().reportOutcome();
        r.outcome = rr.outcome;
        r.line = rr.line;
        r.cause = rr.cause;
    } catch (const ConsoleClosed&) {
        r.consoleClosed = true;
    }
    return r;
}

std::string ScriptRun::var(std::string_view name) {
    // A one-character name is a letter slot. A "$" name is looked up among the named variables
    // with equalsUpper, and index i maps to slot kFirstNamedSlot + i.
    if (name.size() == 1) return interp().vars.text(Variables::letterSlot(name[0]));
    if (!name.empty() && name[0] == '$') {
        const auto& names = interp().vars.names();
        for (size_t i = 0; i < names.size(); ++i)
            if (equalsUpper(name.substr(1), names[i])) return interp().vars.text(Variables::kFirstNamedSlot + static_cast<int>(i));
        return "";
    }
    throw std::invalid_argument("not a variable name");
}

std::vector<std::string> ScriptRun::spoken() const {
    std::vector<std::string> out;
    for (const auto& l : speech_)
        if (l.rfind("speak: ", 0) == 0) out.push_back(l.substr(7));
    return out;
}

}  // namespace oralix::testing
