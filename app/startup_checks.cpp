// Start-up checks of the output files and of the settings folder.
#include "app/startup_checks.h"

#include "platform/file_system.h"
#include "platform/host_environment.h"
#include "platform/system_error_text.h"

namespace oralix {

bool checkOutputFiles(const Options& options, std::string& error) {
    // Each entry keeps the option's name beside a reference to its path, so the error can say
    // which option named the file that cannot be written.
    struct Output {
        const char* option;
        const std::optional<std::string>& path;
    } outputs[] = {{"--speech-log", options.speechLog}, {"--audio", options.audio}, {"--screen-dump", options.screenDump}};
    for (const Output& o : outputs) {
        // An unset option is skipped, and so is --audio none, which names no file to write.
        if (!o.path || (std::string_view(o.option) == "--audio" && *o.path == "none")) continue;
        // The first file that cannot be written ends the check; later ones are not tried.
        if (int e = fileWriteProblem(*o.path); e != 0) {
            error = "não é possível gravar " + *o.path + " (" + o.option + "): " + systemErrorText(e);
            return false;
        }
    }
    return true;
}

bool checkSettingsFolder(const Environment& env, std::string& error) {
    const std::string& home = env.settingsFolder;
    // An existing path that is not a folder is refused before any folder is made, with a reason
    // that names ORALIX_HOME.
    if (pathExists(home) && !isDirectory(home)) {
        error = "a pasta de configuração do usuário " + home + " (ORALIX_HOME) não é uma pasta";
        return false;
    }
    // Where drive letters are the host's own (Windows), C: is the real drive: only the settings
    // folder is made.
    if (hostHasDriveLetters()) {
        if (int e = createFolders(home); e != 0) {
            error = "não é possível criar a pasta de configuração do usuário " + home + ": " + systemErrorText(e);
            return false;
        }
        return true;
    }
    // Where drive letters are not the host's own, C: is the folder env.driveC() inside the
    // settings folder, and only that path is given to createFolders.
    if (int e = createFolders(env.driveC()); e != 0) {
        error = "não é possível criar a pasta " + env.driveC() + " (o disco C: do usuário, em ORALIX_HOME): " +
                systemErrorText(e);
        return false;
    }
    return true;
}

}  // namespace oralix
