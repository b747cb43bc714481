// Composition of the running program and its exit status.
#include "app/program.h"

#include "app/builtin_voice.h"
#include "app/startup_checks.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "console/console.h"
#include "console/braille_mirror.h"
#include "console/braille_translation.h"
#include "console/display_settings.h"
#include "console/tone_player.h"
#include "console/settings_reader.h"
#include "engine/system.h"
#include "platform/audio_output.h"
#include "platform/brlapi_display.h"
#include "platform/desktop_clipboard.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system_error_text.h"
#include "platform/key_script.h"
#include "platform/paced_output.h"
#include "platform/environment.h"
#include "platform/host_environment.h"
#include "platform/recorder_feed.h"
#include "platform/sdl_audio_output.h"
#include "platform/synth_midi_output.h"
#include "platform/terminal_front_end.h"
#include "platform/window_front_end.h"
#include "platform/x11_input_synth.h"
#include "speech/failure_report.h"
#include "speech/speech.h"
#include "speech/speech_log.h"
#include "speech/wave_queue.h"
#include "voices/dispatcher_server.h"
#include "voices/espeak_voices.h"
#include "voices/natural_voice.h"
#include "voices/server_selector.h"

namespace oralix {

namespace {

// A key script is typed by hand or written by a program: far below this.
constexpr size_t kMaxKeyScriptBytes = 16 << 20;

void complain(std::string_view program, const std::string& message) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), message.c_str());
}

}  // namespace

int runProgram(const Options& options, const Environment& env, std::string_view programName, const std::vector<std::string>& args,
               const std::vector<std::string>& lines) {
    using FrontEnd = Options::FrontEnd;
    bool scripted = options.keys || options.keysFile;
    if (scripted && (options.frontEnd == FrontEnd::Terminal || options.frontEnd == FrontEnd::Window)) {
        complain(programName, "--keys e --keys-file são só para o console sem tela (--headless)");
        return kExitUsage;
    }
    std::string error;
    if (!checkOutputFiles(options, error) || !checkSettingsFolder(env, error)) {
        complain(programName, error);
        return kExitUsage;
    }
    auto clock = makeSystemClock();
    auto files = makeSystemFiles();

    std::string keyText;
    if (options.keys) keyText = *options.keys;
    if (options.keysFile) {
        if (int e = readFileAtMost(*options.keysFile, kMaxKeyScriptBytes, keyText); e != 0) {
            complain(programName, "não foi possível ler as teclas de " + *options.keysFile + " (--keys-file): " + systemErrorText(e));
            return kExitUsage;
        }
    }
    std::vector<ScriptedKey> keys;
    if (!parseKeyScript(keyText, keys, error)) {
        complain(programName, error);
        return kExitUsage;
    }

    std::unique_ptr<AppendFile> logFile;
    SpeechLog log;
    if (options.speechLog) {
        logFile = files->createForAppend(*options.speechLog, error);
        if (!logFile) {
            complain(programName, "não foi possível gravar o registro de fala: " + error);
            return kExitUsage;
        }
        log = SpeechLog([sink = logFile.get()](std::string_view line) { sink->write(line); });
    }
    // Sound goes to the recorder of --audio FILE, nowhere with --audio none, else to the sound
    // device (silently nowhere when none can be opened).
    std::unique_ptr<WaveRecorder> recorder;
    if (options.audio && *options.audio != "none") {
        recorder = std::make_unique<WaveRecorder>(*options.audio);
        if (!files->writeFileAtomic(*options.audio, recorder->waveFile(), error)) {  // can it be written at all?
            complain(programName, error);
            return kExitUsage;
        }
    }
    // Each stream writes to the recorder through a feed of its own, in the format it opened.
    std::unique_ptr<RecorderFeed> speechFeed, toneFeed, mediaFeed, serverFeed, midiFeed;
    if (recorder) {
        speechFeed = std::make_unique<RecorderFeed>(*recorder);
        toneFeed = std::make_unique<RecorderFeed>(*recorder);
        mediaFeed = std::make_unique<RecorderFeed>(*recorder);
        serverFeed = std::make_unique<RecorderFeed>(*recorder);
        midiFeed = std::make_unique<RecorderFeed>(*recorder);
    }

    SettingsReader settings = SettingsReader::fromFiles(*files, env);
    // The speech device and the console's tones each get a device of their own; the recorder
    // takes both, in playing order. SAIDADEAUDIO (TRADUTOR) names the device to use.
    std::string deviceName = settings.read("TRADUTOR", "SAIDADEAUDIO");
    std::unique_ptr<AudioOutput> speechDevice, toneDevice;
    if (!recorder && !(options.audio && *options.audio == "none")) {
        speechDevice = openSoundDevice(deviceName);
        if (speechDevice) toneDevice = openSoundDevice(deviceName);
    }
    std::unique_ptr<AudioOutput> mediaDevice;
    if (speechDevice) mediaDevice = openSoundDevice(deviceName);
    if (!speechDevice) speechDevice = makeSilentOutput();
    if (!toneDevice) toneDevice = makeSilentOutput();

    // The front end: as chosen; without a choice the window when a display can be reached,
    // else the terminal when there is one, else headless (always headless with a key script).
    DisplaySettings display = loadDisplaySettings(settings);
    bool automatic = options.frontEnd == FrontEnd::Default && !scripted;
    std::unique_ptr<WindowFrontEnd> window;
    std::unique_ptr<TerminalFrontEnd> term;
    if (options.frontEnd == FrontEnd::Window || (automatic && graphicalDisplayAvailable())) {
        WindowOptions w{display.fontFace, display.cellWidth, display.cellHeight, display.weight, display.maximised};
        window = WindowFrontEnd::open(w, error);
        if (!window && options.frontEnd == FrontEnd::Window) {
            complain(programName, error);
            return kExitUsage;
        }
        // Without a choice the run goes on in the terminal or headless, but says why it has no
        // window (on Windows a desktop is always there, so this is never the normal case).
        if (!window) complain(programName, error);
    }
    if (!window && (options.frontEnd == FrontEnd::Terminal || (automatic && standardStreamsAreTerminals()))) {
        term = TerminalFrontEnd::open(error);
        if (!term) {
            complain(programName, error);
            return kExitUsage;
        }
    }
    // The clipboard of the desktop the automation commands drive, when a display is reachable;
    // the window keeps the clipboard of its own (one owner of the selection for the program).
    std::unique_ptr<DesktopClipboard> desktopClipboard = window ? nullptr : makeDesktopClipboard();
    Display* screen = window ? static_cast<Display*>(window.get()) : term.get();
    KeyInput* frontKeys = window ? static_cast<KeyInput*>(window.get()) : term.get();
    // Headless: what is written goes to standard output. A window or terminal shows it instead.
    auto output = screen ? makeNullOutput() : makeStdoutOutput();
    ScriptedKeyInput scriptedKeys(*clock, std::move(keys));
    Console console(*output, frontKeys ? *frontKeys : scriptedKeys, *clock);
    applyDisplaySettings(console.screen(), display);
    TonePlayer tones(recorder ? static_cast<AudioOutput&>(*toneFeed) : *toneDevice, *clock);
    console.keyTranslator().setToneSink(tones);
    console.keyTranslator().setBrailleMode(display.brailleMode);
    if (screen) console.attachDisplay(screen);
    console.setDesktopClipboard(desktopClipboard.get());
    WaveQueue waves(recorder ? static_cast<AudioOutput&>(*speechFeed) : *speechDevice, console, *files);
    std::vector<std::string> heldErrors;
    // A line for standard error (UTF-8): at once, or once the terminal has been given back when
    // it is in use.
    auto sayOnStandardError = [&](std::string line) {
        if (term) heldErrors.push_back(std::move(line));
        else complain(programName, line);
    };
    // The braille display through brltty, opened in the background so that a slow daemon never
    // holds up the start: in the window and the terminal; in a run without a screen (a key script,
    // a pipe) only when BRLAPI_HOST names the daemon, since such runs are often other programs'
    // and must not take the user's display unasked. Why braille is off is told once.
    std::unique_ptr<BrailleMirror> braille;
    if (screen || brailleHostNamed()) {
        auto open = [](std::string& reason, bool& quiet) { return brailleOpen(reason, quiet); };
        braille = std::make_unique<BrailleMirror>(open, translateToBraille, sayOnStandardError);
        console.attachBraille(braille.get());
    }
    Speech speech(console, log, waves, *files);
    // Files of speech that cannot be read go to standard error.
    speech.failures().setErrorSink([&](std::string_view line) { sayOnStandardError(cp1252ToUtf8(line)); });
    // The speech server the settings ask for (SAPI, TIPOSAPI), made only when chosen: espeak-ng
    // on a sound stream of its own (a device opened then; or the recorder, fed in real time so
    // that a key cuts the recording where it cuts the sound), or speech-dispatcher through the
    // daemon's own output.
    std::unique_ptr<AudioOutput> serverOutput;
    ServerSelector servers(console, speech.failures());
    servers.setFactory(ServerSelector::Kind::Espeak, [&]() -> std::unique_ptr<SpeechServer> {
        // On Windows the SAPI 5 types are SAPI's own voices (the dispatcher's interface there).
        if (hostSpeaksThroughSapi()) return std::make_unique<DispatcherServer>(speech.failures());
        if (!serverOutput && serverFeed) serverOutput = std::make_unique<PacedOutput>(*clock, *serverFeed);
        if (!serverOutput && mediaDevice) serverOutput = openSoundDevice(deviceName);  // sound works
        if (!serverOutput) serverOutput = makeSilentOutput();
        return makeEspeakServer(*serverOutput, speech.failures());
    });
    servers.setFactory(ServerSelector::Kind::Dispatcher, [&] { return std::make_unique<DispatcherServer>(speech.failures()); });
    // The natural voice: our front end and engine, its samples on the wave queue like the
    // built-in voice's; its files are named as in the settings ("c:\oxhome\aureatts\br4").
    servers.setFactory(ServerSelector::Kind::FrontEnd, [&]() -> std::unique_ptr<SpeechServer> {
        auto setting = [&speech](std::string_view section, std::string_view key) -> std::optional<std::string> {
            std::string value = speech.setting(section, key);
            if (value.empty()) return std::nullopt;
            return value;
        };
        auto readFile = [&speech](const std::string& name, std::string& reason) -> std::optional<std::string> {
            constexpr size_t kMaxDataFile = 64u << 20;
            std::string bytes;
            std::string path = speech.hostPath(name);
            int error = path.empty() ? ENOENT : readFileAtMost(path, kMaxDataFile, bytes);
            if (error != 0) {
                reason = utf8ToCp1252(systemErrorText(error));
                return std::nullopt;
            }
            return bytes;
        };
        return std::make_unique<NaturalVoiceServer>(NaturalVoiceServices{setting, readFile, waves, console, speech.failures()});
    });
    speech.setSpeechServer(&servers);
    // When the program ends, whatever the way: the screen as it stands is dumped, and the
    // terminal is given back before anything is said on standard error.
    auto finish = [&] {
        console.flush();
        if (braille) braille->finish();
        console.attachBraille(nullptr);
        console.attachDisplay(nullptr);
        term.reset();
        window.reset();
        for (const std::string& line : heldErrors) complain(programName, line);
        if (scriptedKeys.ranOut())
            complain(programName, "o programa esperava uma tecla e as teclas do modo sem tela (--keys, --keys-file) acabaram");
        if (options.screenDump && !files->writeFileAtomic(*options.screenDump, console.screenDump(), error))
            complain(programName, error);
        // Beside the dump, the picture over the screen (empty when none): what a window shows
        // and a terminal or a run without a screen cannot.
        if (options.screenDump && !files->writeFileAtomic(*options.screenDump + ".imagem", console.pictureRecord(), error))
            complain(programName, error);
        if (recorder && !files->writeFileAtomic(recorder->path(), recorder->waveFile(), error)) complain(programName, error);
    };
    try {
        // Keys and clicks for other programs go through the desktop (X11 with XTest); without
        // one, the commands that need it say once what is missing.
        const std::unique_ptr<InputSynth> desktopInput = makeDesktopInput();
        System sys(*clock, *files, console, speech, std::move(settings), env);
        sys.input = desktopInput.get();
        // What the desktop lacks is said like the program's other lines, its name in front.
        sys.missing.write = sayOnStandardError;
        Interpreter& in = sys.interp;
        // Media files play on a stream of their own beside speech (the recorder takes all).
        sys.media.setOutput(recorder ? mediaFeed.get() : mediaDevice.get());
        // MIDI notes: the synthesizer on a stream of its own, opened by MIDI INICIA (the recorder
        // paced in real time, nothing with --audio none, else a device; none opened: no MIDI).
        sys.midi = makeSynthMidiOutput([&]() -> std::unique_ptr<AudioOutput> {
            if (midiFeed) return std::make_unique<PacedOutput>(*clock, *midiFeed);
            if (options.audio) return makeSilentOutput();
            return openSoundDevice(deviceName);
        });
        // Words are spoken by the built-in voice.
        BuiltinVoice voice(*files, speech, console, synthEnvironmentOf(sys.settings, sys.drives));
        speech.setWordVoice(voice);
        in.args = args;
        in.startInterpreter(programName);
        for (size_t i = 0; i < lines.size(); ++i) in.storeLine(lines[i], static_cast<int>(i) + 1);
        RunResult result = in.reportOutcome();
        finish();
        if (result.outcome == Outcome::RunTimeError) {
            complain(programName, cp1252ToUtf8("Erro de execu\xE7\xE3o na linha ") + std::to_string(result.line));
            complain(programName, cp1252ToUtf8(result.cause));
            return kExitRunError;
        }
        return kExitNormal;
    } catch (const ConsoleClosed&) {
        finish();
        return kExitConsoleClosed;
    } catch (const VoiceCannotStart&) {
        finish();  // the failure has been reported on standard error and in the speech log
        return kExitVoiceFailed;
    }
}

}  // namespace oralix
