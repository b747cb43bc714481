// What is checked before anything runs, so that a start-up problem is told with its cause and
// path instead of surfacing later as a failure without words: the files the options name for
// writing, and the user's settings folder that holds drive C:.
#pragma once

#include <string>

#include "app/options.h"
#include "platform/environment.h"

namespace oralix {

// False, with the reason in Portuguese (UTF-8), when the speech log, the sound recording or the
// screen dump could not be written where the options say.
bool checkOutputFiles(const Options& options, std::string& error);

// Makes the settings folder and drive C:'s folder in it when they are missing (only the settings
// folder where C: is the host's own drive). False, with the
// reason and the path, when that cannot be done (ORALIX_HOME names a file, a folder that may not
// be written...).
bool checkSettingsFolder(const Environment& env, std::string& error);

}  // namespace oralix
