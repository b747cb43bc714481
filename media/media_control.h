// The media command strings of `mci` and `toca`: a small interpreter of "open", "play",
// "status", "stop", "pause", "resume", "seek", "set" and "close" over named devices (a file
// opened under an alias), playing decoded media files on its own sound stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/audio_output.h"
#include "platform/drive_map.h"
#include "platform/sound_file.h"

namespace oralix {

class MediaControl {
public:
    MediaControl(Console& console, const DriveMap& drives);
    ~MediaControl();
    MediaControl(const MediaControl&) = delete;
    MediaControl& operator=(const MediaControl&) = delete;

    // The sound stream media plays on (nullptr: a silent one). Not owned.
    void setOutput(AudioOutput* output);

    // Runs one command string (Windows-1252, at most 1024 characters). Returns 0 and the
    // answer (empty when the command gives none), or an error code and the error's text.
    int send(std::string_view command, std::string& answer);

    // Hands the stream what is still to play; called by every command and while waiting.
    void pump();
    // A sine tone of the frequency for the time, on the media stream (what plays is stopped).
    void playTone(int hertz, int milliseconds);

    static constexpr int kUnknownCommand = 261, kUnknownDevice = 263, kMissingParameter = 257, kBadParameter = 274,
                         kFileNotFound = 275, kCannotPlay = 266, kDuplicateAlias = 289, kTooLong = 262;

private:
    struct Device {
        std::string alias;  // upper-cased
        DecodedSound sound;
        size_t position = 0;  // frame where playing starts or goes on
        size_t endFrame = 0;  // frame where playing ends
        bool autoOpened = false;
    };

    int open(std::string_view name, std::string_view rest, bool autoOpen, std::string& answer);
    int play(Device& d, std::string_view rest, std::string& answer);
    int status(Device& d, std::string_view item, std::string& answer);
    int fail(int code, std::string& answer);
    Device* find(std::string_view alias);
    void stopStream();
    bool streamBusy();
    size_t playedFrame();
    void closeDevice(Device* d);

    Console& console_;
    const DriveMap& drives_;
    std::unique_ptr<AudioOutput> silent_;
    AudioOutput* output_;
    WaveFormat open_{};  // the stream's format, rate 0 while closed
    std::vector<std::unique_ptr<Device>> devices_;
    Device* playing_ = nullptr;  // the device on the stream
    size_t fed_ = 0;             // frames of it handed to the stream
    size_t streamStart_ = 0;     // frame where the stream began playing it
    int64_t startMs_ = 0;        // and when
};

}  // namespace oralix
