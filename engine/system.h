// Everything a command handler may use: the platform services, the console, speech and the
// interpreter's own state, composed once by the program's entry point (or by a test).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/settings.h"
#include "engine/interpreter.h"
#include "platform/clock.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "platform/foreground_window.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "speech/line_editor.h"
#include "media/media_control.h"
#include "speech/screen_review.h"
#include "speech/speech.h"

namespace oralix {

class System {
public:
    System(Clock& clock, Files& files, Console& console, Speech& speech, Settings& settings)
        : clock(clock), files(files), console(console), speech(speech), settings(settings), interp(*this) {
        speech.setDriveMap(drives);
        // [UNIDADES] D=/media/pendrive makes a drive letter stand for a folder of the user's.
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            if (letter == 'C') continue;
            auto folder = settings.value("UNIDADES", std::string(1, letter));
            if (folder && !folder->empty()) drives.setDrive(letter, *folder);
        }
        // Ctrl+Alt+F9 in the line editor and in menus enters screen review.
        editor.screenReview = [this] { screenReview(this->console, this->speech, review, &editor.enlargedEcho()); };
        interp.menu.screenReview = editor.screenReview;
        // The menu shows each spoken item in the editor's enlarged echo.
        interp.menu.drawEnlargedEcho = [this](std::string_view text, int cursor) { editor.drawEnlargedEcho(text, cursor); };
        interp.menu.removeEnlargedEcho = [this] { editor.removeEnlargedEcho(); };
        readChildOutput = [this] { return programs.readChildOutput(); };
    }
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Clock& clock;
    Files& files;
    Console& console;
    Speech& speech;
    Settings& settings;
    // Script file names to host paths, and the interpreter's working directory.
    DriveMap drives{settingsFolder() + "/drive_c"};
    // Programs started by scripts and the one child whose streams the script drives.
    ProcessLauncher programs;
    ForegroundWindow foreground;
    // Media command strings (MCI, TOCA); the program wires its sound stream with setOutput.
    MediaControl media{console, drives};
    Interpreter interp;
    // The spoken line editor of LE.
    LineEditor editor{console, speech};
    // Screen review keeps its search text for the whole run.
    ScreenReviewState review;
    // What the child program with redirected streams wrote, for LE CONSOLE (the empty text when
    // there is no such child).
    std::function<std::string()> readChildOutput;
};

}  // namespace oralix
