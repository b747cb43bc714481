// roteirix with SAPI=S and TIPOSAPI=3: what a script says is spoken by the natural voice (the
// front end and our engine over the shipped voice) into the --audio recording at 16,000 samples
// a second, 16 bits; the recording is what the engine makes of the front end's lines, so every
// phone lasts what the front end asked and every pitch target is met.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "base/wave_file.h"
#include "frontend/front_end.h"
#include "frontend/letter_rules.h"
#include "frontend/lines_only.h"
#include "psola/synthesis_check.h"
#include "psola/voice_file.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

using oralix::testing::TempHome;

const fs::path kNvData = fs::path(ORALIX_TEST_SOURCE_DIR) / ".." / "data" / "oxhome" / "aureatts";

// The front end's lines for a text, made with the shipped data and an engine that only takes them.
std::vector<std::string> nvFrontEndLines(std::string_view text) {
    oralix::frontend::FrontEndRules rules;
    oralix::frontend::LinesOnlyEngine engine;
    oralix::frontend::NoOutput output;
    oralix::frontend::FrontEndHooks hooks = oralix::frontend::fileHooks(rules, [](const std::string& path) -> std::optional<std::string> {
        if (!fs::exists(path)) return std::nullopt;
        return TempHome::read(path);
    });
    hooks.showMessage = [](const std::string& m) { ADD_FAILURE() << m; };
    oralix::frontend::FrontEnd frontEnd(engine, output, hooks);
    std::string base = (kNvData / "portug").string();
    oralix::frontend::FrontEndPaths paths{(kNvData / "br4").string(), base + ".nrl", base + ".exc",
                                          base + ".abr", base + ".pro", base + ".dfn"};
    EXPECT_TRUE(frontEnd.open(paths, 0, 0));
    EXPECT_TRUE(frontEnd.speak(text));
    return frontEnd.lastLines();
}

TEST(NaturalVoiceCli, ASentenceWithNumbersAndAbbreviationsIsSpokenAsTheFrontEndAskedIt) {
    TempHome home;
    const fs::path& dir = home.dir();
    TempHome::write(dir / "Oralix.ini", "[TRADUTOR]\r\nSAPI=S\r\n[SERVFALA]\r\nTIPOSAPI=3\r\n");
    const std::string sentence = "O Dr. Silva pagou R$ 12,50 no dia 3 de maio.";
    TempHome::write(dir / "fala.txt", "fala \"" + oralix::cp1252ToUtf8(sentence) + "\"\r\n");
    std::string cmd = "cd '" + dir.string() + "' && ORALIX_HOME='" + dir.string() + "' '" + ORALIX_BIN_DIR +
                      "/roteirix' --headless --audio som.wav fala.txt >out.txt 2>err.txt </dev/null";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << TempHome::read(dir / "err.txt");
    EXPECT_EQ(TempHome::read(dir / "err.txt"), "") << "the natural voice opened and spoke";

    oralix::WaveView recording;
    std::string reason, wav = TempHome::read(dir / "som.wav");
    ASSERT_TRUE(oralix::parseWave(wav, recording, reason)) << reason;
    EXPECT_EQ(recording.layout.rate, 16000);
    EXPECT_EQ(recording.layout.bits, 16);
    EXPECT_EQ(recording.layout.channels, 1);

    // What the engine makes of the front end's lines for the sentence...
    std::vector<std::string> lines = nvFrontEndLines(sentence);
    ASSERT_GT(lines.size(), 20u);
    std::string input;
    for (const std::string& line : lines) input += line + "\r\n";
    std::string voiceBytes = TempHome::read(kNvData / "br4");
    std::optional<oralix::VoiceFile> voice = oralix::VoiceFile::parse(voiceBytes, reason);
    ASSERT_TRUE(voice) << reason;
    oralix::PsolaEngine engine(*voice);
    ASSERT_EQ(engine.init(), 0);
    engine.setNoError(true);
    std::vector<int16_t> expected = oralix::synthesizeAll(engine, input);
    ASSERT_GT(expected.size(), 16000u) << "more than a second of speech";

    // ... is what was recorded first (the script's end is said after it).
    ASSERT_GE(recording.samples.size(), expected.size() * 2);
    std::vector<int16_t> recorded(expected.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        auto lo = static_cast<uint8_t>(recording.samples[2 * i]), hi = static_cast<uint8_t>(recording.samples[2 * i + 1]);
        recorded[i] = static_cast<int16_t>(lo | hi << 8);
    }
    size_t differing = 0;
    for (size_t i = 0; i < recorded.size(); ++i) differing += recorded[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "of " << recorded.size() << " samples";

    // Measured on the recording: every phone as long as asked, every target's pitch met.
    oralix::SynthesisCheck check = oralix::checkSynthesis(engine, *voice, recorded);
    EXPECT_TRUE(check.lengthMatches);
    EXPECT_EQ(check.phonesOutside, 0u) << "worst " << check.worstDurationMs << " ms";
    EXPECT_EQ(check.targetsOutside, 0u) << "worst " << check.worstPitchHz << " Hz";
    EXPECT_GT(check.targets.size() - check.targetsUnmeasured, 5u) << "pitch was measured";
    EXPECT_TRUE(check.silencesSilent);
    EXPECT_EQ(check.clippedSamples, 0u);
}

}  // namespace
