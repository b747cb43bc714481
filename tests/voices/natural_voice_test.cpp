// The natural voice as speech server type 3, over a copy of the shipped data: it speaks 16 kHz
// 16-bit speech on the wave queue, and what goes wrong in opening it (a file missing, a damaged
// voice, a faulty prosody file) is told once and heard — from the built-in voice when it did not
// open, from the natural voice itself when it opened all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/cp1252.h"
#include "tests/speech/speech_fixture.h"
#include "voices/natural_voice.h"
#include "voices/server_selector.h"

namespace oralix::testing {
namespace {

const fs::path kNvShippedData = fs::path(ORALIX_TEST_SOURCE_DIR) / ".." / "data" / "oxhome" / "aureatts";

class NaturalVoiceTest : public SpeechFixture {
protected:
    NaturalVoiceTest() {
        data = dir / "aureatts";
        fs::copy(kNvShippedData, data);
    }

    // The server over the copy: names under c:\oxhome\aureatts\ are read from it.
    std::unique_ptr<NaturalVoiceServer> makeServer() {
        NaturalVoiceServices services{
            [this](std::string_view section, std::string_view key) -> std::optional<std::string> {
                auto it = keys_.find(std::string(section) + "/" + std::string(key));
                if (it == keys_.end()) return std::nullopt;
                return it->second;
            },
            [this](const std::string& name, std::string& reason) -> std::optional<std::string> {
                readNames.push_back(name);
                const std::string prefix = "c:\\oxhome\\aureatts\\";
                fs::path path = name.rfind(prefix, 0) == 0 ? data / name.substr(prefix.size()) : fs::path("/nonexistent");
                std::ifstream in(path, std::ios::binary);
                if (!in) {
                    reason = "n\xE3o existe";
                    return std::nullopt;
                }
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            },
            queue, console, failures};
        return std::make_unique<NaturalVoiceServer>(services);
    }

    // Speech with SAPI=S and TIPOSAPI=3 through the selector, started; the characters recorded
    // so that the built-in voice can speak.
    void startSpeech() {
        recordCharacters();
        selector.setFactory(ServerSelector::Kind::FrontEnd, [this] { return makeServer(); });
        startKeepingLog("SAPI=S\n[SERVFALA]\nTIPOSAPI=3\n");
        speech->setSpeechServer(&selector);
        speech->startSpeech(0, "");
    }

    void replace(const std::string& file, const std::string& text) { std::ofstream(data / file, std::ios::binary) << text; }

    fs::path data;
    std::map<std::string, std::string> keys_;
    std::vector<std::string> readNames;
    FailureReport failures{log};
    ServerSelector selector{console, failures};
};

TEST_F(NaturalVoiceTest, SpeaksSixteenBitSpeechOnTheWaveQueue) {
    startSpeech();
    ASSERT_TRUE(speech->serverActive()) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(readNames.front(), "c:\\oxhome\\aureatts\\br4") << "the voice file first, on drive C:";
    device.samples.clear();
    speech->speak("Bom dia a todos.");
    EXPECT_EQ(device.format.rate, 16000);
    EXPECT_EQ(device.format.bits, 16);
    EXPECT_EQ(device.format.channels, 1);
    EXPECT_GT(device.samples.size(), 16000u) << "half a second of speech or more";
    EXPECT_FALSE(queue.fastMode || queue.cutSpeech) << "the playback modes are given back";
}

TEST_F(NaturalVoiceTest, WhatGoesWrongInOpeningIsToldOnceAndHeard) {
    struct Case {
        const char* what;
        const char* file;  // replaced by `text`, or removed when text is null
        const char* text;
        bool opens;
        const char* heard;  // a part of what is said after the start
    };
    const Case cases[] = {
        {"rules missing", "portug.nrl", nullptr, false, "falta o arquivo c:\\oxhome\\aureatts\\portug.nrl"},
        {"voice missing", "br4", nullptr, false, "o arquivo de voz c:\\oxhome\\aureatts\\br4 n\xE3o pode ser lido"},
        {"voice damaged", "br4", "ORXDIPH1 and then nothing", false, "est\xE1 danificado"},
        {"prosody missing", "portug.pro", nullptr, false, "Configura\xE7\xE3o da pros\xF3" "dia n\xE3o foi achada"},
        {"no key table", "portug.pro", "[DURA\xC7\xC3O]\r\na=80\r\n", false, "Pros\xF3" "dia: palavras chaves ausentes"},
        {"a duration not a number", "portug.pro", nullptr, true, "Configura\xE7\xE3o da pros\xF3" "dia: fonema errado: a=oito"},
    };
    std::string shippedProsody;
    {
        std::ifstream in(kNvShippedData / "portug.pro", std::ios::binary);
        shippedProsody.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::copy(kNvShippedData, data);
        if (std::string(c.what) == "a duration not a number") {
            std::string pro = shippedProsody;
            size_t at = pro.find("\r\n", pro.find("[DURA\xC7\xC3O]")) + 2;
            replace("portug.pro", pro.insert(at, "a=oito\r\n"));
        } else if (c.text) {
            replace(c.file, c.text);
        } else {
            fs::remove(data / c.file);
        }
        errors.clear();
        lines.clear();
        startSpeech();
        EXPECT_EQ(speech->serverActive(), c.opens);
        // Told once, on standard error and in the speech log...
        size_t told = 0;
        for (const std::string& e : errors) told += e.find(cp1252ToUtf8(c.heard)) != std::string::npos;
        EXPECT_EQ(told, 1u) << (errors.empty() ? "nothing told" : errors[0]);
        // ... and heard, by the voice that speaks.
        bool heard = false;
        for (const std::string& l : lines) heard |= l.starts_with("speak: ") && l.find(cp1252ToUtf8(c.heard)) != std::string::npos;
        EXPECT_TRUE(heard);
        speech->shutdownSpeech();
    }
}

}  // namespace
}  // namespace oralix::testing
