// The parts of reading the environment that differ between systems; each system's platform
// implementation defines them, and readEnvironment (environment.cpp) puts them together.
#pragma once

#include <optional>
#include <string>

namespace oralix {

// An environment variable's value, or nothing when it is unset or empty.
std::optional<std::string> nonEmptyEnvironmentValue(const char* name);

// The settings folder when ORALIX_HOME does not name one (the system's per-user place).
std::string hostSettingsFolder();
// The name of the locale that decides numbers, "C" when there is none.
std::string hostNumericLocale();
// True where the host's own paths begin with drive letters (Windows): a script's C: is then the
// real drive C:.
bool hostHasDriveLetters();
// True where the system's own speech servers are SAPI 5's (Windows): the servers that stand in
// for them elsewhere (espeak-ng) give way to SAPI there.
bool hostSpeaksThroughSapi();

}  // namespace oralix
