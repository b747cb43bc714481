// Everything a command handler may use: the platform services, the console, speech and the
// interpreter's own state, composed once by the program's entry point (or by a test).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/low_vision_settings.h"
#include "console/settings_reader.h"
#include "engine/interpreter.h"
#include "engine/missing_facilities.h"
#include "engine/network_settings.h"
#include "engine/open_link.h"
#include "engine/sensor_state.h"
#include "platform/accessibility_monitor.h"
#include "platform/clock.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "platform/desktop_windows.h"
#include "platform/input_synth.h"
#include "platform/midi_output.h"
#include "platform/unavailable_input.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/shell_opener.h"
#include "speech/line_editor.h"
#include "media/media_control.h"
#include "net/tcp_net.h"
#include "speech/screen_review.h"
#include "speech/speech.h"

namespace oralix {

class System {
public:
    // `settings` becomes the one reader of the settings, which speech reads through too; `env`
    // is what the program took from its surroundings when it started.
    System(Clock& clock, Files& files, Console& console, Speech& speech, SettingsReader settings, const Environment& env)
        : clock(clock), files(files), console(console), speech(speech), settings(std::move(settings)), env(env), drives(env),
          interp(*this) {
        speech.useSettings(this->settings);
        speech.setDriveMap(drives);
        // [UNIDADES] D=/media/pendrive makes a drive letter stand for a folder of the user's.
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            if (letter == 'C') continue;
            std::string folder = this->settings.read("UNIDADES", std::string(1, letter));
            if (!folder.empty()) drives.setDrive(letter, drives.settingPath(folder));
        }
        editor.lowVision = loadLowVisionSettings(this->settings);
        editor.openLink = [this](std::string_view text) { openLink(*this, text); };
        // Ctrl+Alt+F9 in the line editor and in menus enters screen review.
        editor.screenReview = [this] { screenReview(this->console, this->speech, review, &editor.enlargedEcho()); };
        interp.menu.screenReview = editor.screenReview;
        // The menu shows each spoken item in the editor's enlarged echo.
        interp.menu.drawEnlargedEcho = [this](std::string_view text, int cursor) { editor.drawEnlargedEcho(text, cursor); };
        interp.menu.removeEnlargedEcho = [this] { editor.removeEnlargedEcho(); };
        readChildOutput = [this] { return programs.readChildOutput(); };
        interp.channels.closeSocket = [this](int socket) { net.tcpClose(socket); };
        windowOrigin = [this] { return windows->foregroundOrigin(); };
        typingPause = [this](int ms) { this->console.delayMs(ms); };
    }
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Clock& clock;
    Files& files;
    Console& console;
    Speech& speech;
    SettingsReader settings;
    const Environment env;
    // Script file names to host paths, and the interpreter's working directory.
    DriveMap drives;
    // Links and documents handed to the desktop (openLink).
    ShellOpener opener;
    // Programs started by scripts and the one child whose streams the script drives.
    ProcessLauncher programs;
    // The desktop's windows (JANELA, CAPTURA, HANDLE, ESPERA's title form); tests put a fake here.
    std::unique_ptr<DesktopWindows> windows = makeDesktopWindows();
    // Focus and foreground changes of other programs and their objects (MSAA); AT-SPI starts on
    // its first use. Tests put a monitor over a fake service here.
    std::unique_ptr<AccessibilityMonitor> msaa = makeDesktopAccessibilityMonitor();
    // Media command strings (MCI, TOCA); the program wires its sound stream with setOutput.
    MediaControl media{console, drives};
    // The MIDI output of MIDI INICIA to MIDI TERMINA (the program puts its synthesizer here, a
    // test its fake; never null) and whether it is open. It closes when the system goes.
    std::unique_ptr<MidiOutput> midi = makeMissingMidiOutput();
    bool midiOpen = false;
    // Sockets, the SSL stream and line readers of the network commands and channels. Declared
    // before the interpreter, whose channels close their sockets through it to the end.
    TcpNet net{netHooks()};
    Interpreter interp;
    // The spoken line editor of LE.
    LineEditor editor{console, speech};
    // Screen review keeps its search text for the whole run.
    ScreenReviewState review;
    // What the child program with redirected streams wrote, for LE CONSOLE (the empty text when
    // there is no such child).
    std::function<std::string()> readChildOutput;
    // Keys and clicks for other programs (DIGITA, ACIONA, CLICA, LE MOUSE); never null.
    InputSynth* input = &noInput_;
    // The pauses of DIGITA, ACIONA and CAPTURA CAMPO between keys for other programs: the
    // console's delay, which takes the user's keys meanwhile (Ctrl+Break among them) and lets
    // the program's own window take the keys typed into it.
    std::function<void(int ms)> typingPause;
    // The foreground window's origin for CLICA and LE MOUSE (the desktop's, unless a test puts
    // another); none (or no function): the screen's.
    std::function<std::optional<ScreenPoint>()> windowOrigin;
    MissingFacilities missing;
    // SENSOR's parallel port and switches; tests put a port of their own making in its opener.
    SensorState sensor;

private:
    UnavailableInput noInput_;
    // Network waits pause through the console's delay and let it take keys in meanwhile; the SSL
    // error line is written without speech.
    NetHooks netHooks() {
        NetHooks hooks;
        hooks.pauseMs = [this](int ms) { console.delayMs(ms); };
        hooks.pumpMessages = [this] { console.keyWaiting(); };
        hooks.writeLine = [this](const std::string& line) {
            console.writeChars(line);
            console.writeLineBreak();
            console.flush();
        };
        hooks.timeoutSetting = [this] { return networkTimeoutSetting(*this); };
        hooks.extraCaFile = [this] { return extraCertificatesFile(*this); };
        return hooks;
    }
};

inline bool fail(System& sys, std::string_view why, std::string_view detail = {}) { return fail(sys.interp, why, detail); }

}  // namespace oralix
