// The speech path of the program for the benchmarks: console, wave queue, speech core and the
// built-in voice over a given sound device and key source, started with the installation's
// recordings and the settings of the given surroundings.
#pragma once

#include <memory>

#include "app/builtin_voice.h"
#include "console/console.h"
#include "console/settings_reader.h"
#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/console_io.h"
#include "platform/drive_map.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "speech/speech.h"
#include "speech/speech_log.h"
#include "speech/wave_queue.h"

namespace oralix::bench {

struct SpeechStack {
    // Declared first: the console below is built on them.
    std::unique_ptr<Clock> clock = makeSystemClock();
    std::unique_ptr<ConsoleOutput> out = makeNullOutput();

    SpeechStack(Files& files, KeyInput& keys, AudioOutput& device, const Environment& env)
        : console(*out, keys, *clock),
          waves(device, console, files),
          settings(SettingsReader::fromFiles(files, env)),
          speech(console, log, waves, files),
          drives(env),
          voice(files, speech, console, synthEnvironmentOf(settings, drives)) {
        speech.useSettings(settings);
        speech.setDriveMap(drives);
        speech.setWordVoice(voice);
        speech.startSpeech(0, "");
    }

    Console console;
    WaveQueue waves;
    SpeechLog log;
    SettingsReader settings;
    Speech speech;
    DriveMap drives;
    BuiltinVoice voice;
};

}  // namespace oralix::bench
