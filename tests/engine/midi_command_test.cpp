// MIDI through the real interpreter with a recording output: the messages each form sends,
// packed as status + 256 x data1 + 65536 x data2; the forms that fail and send nothing; the
// program change the output refuses; the sound bank named in the settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/engine/script_cases.h"
#include "tests/support/recording_midi_output.h"

namespace oralix::testing {
namespace {

// Puts a recording output on the run and returns it (the run owns it).
RecordingMidiOutput& midiFake(ScriptRun& r) {
    // The reference is taken before the move and stays usable afterwards, because only ownership
    // of the object passes to the run.
    auto fake = std::make_unique<RecordingMidiOutput>();
    RecordingMidiOutput& ref = *fake;
    // The output must be in place before run(), because the script's MIDI words go to whatever
    // object sits in sys().midi at that time.
    r.sys().midi = std::move(fake);
    return ref;
}

// Every successful INICIA is expected to send these two messages first, in this order. Each case's
// expected list is built by putting them in front of its own messages.
constexpr uint32_t kReset = 0xFF, kAfterReset = 0x3F;

// One script paired with the messages it should send after the opening pair. An empty list means
// that INICIA alone sent nothing more.
struct MidiSentCase {
    std::string_view script;
    std::vector<uint32_t> sent;  // after the opening pair
};

TEST(MidiCommand, EachFormSendsItsPackedMessage) {
    // Channels 1 to 16 go into the low four bits of the status, so NL on channel 1 gives 0x90 and
    // on channel 16 gives 0x9F. NL 1 60 100 packs as 0x90 + 60 x 256 + 100 x 65536. ND keeps the
    // NL status with a zero third byte, so ND 3 64 is 0x92 + 64 x 256. TT 10 127 is 0xC9 + 127 x
    // 256. With n = 69, (n + 3) gives note 72. A quoted "60" counts as the number 60.
    const MidiSentCase cases[] = {
        {"midi inicia", {}},
        {"midi inicia\nmidi nl 1 60 100", {0x90u + 60u * 256u + 100u * 65536u}},
        {"midi inicia\nmidi nl 16 127 127", {0x9Fu + 127u * 256u + 127u * 65536u}},
        {"midi inicia\nmidi nl 1 0 0", {0x90u}},
        {"midi inicia\nmidi nd 3 64", {0x92u + 64u * 256u}},
        {"midi inicia\nmidi tt 10 127", {0xC9u + 127u * 256u}},
        {"midi inicia\nmidi tt 1 0", {0xC0u}},
        // Words in any case, blanks around, no blank after the word, values from variables and
        // expressions.
        {"  MiDi   InIcIa  \nmidi  Nl  2   61  5  ", {0x91u + 61u * 256u + 5u * 65536u}},
        {"midi inicia\nmidi nl1 60 100", {0x90u + 60u * 256u + 100u * 65536u}},
        {"seja n 69\nseja $forte 127\nmidi inicia\nmidi nl 1 n $forte\nmidi nd 1 (n + 3)",
         {0x90u + 69u * 256u + 127u * 65536u, 0x90u + 72u * 256u}},
        {"midi inicia\nmidi nl 1 \"60\" 100", {0x90u + 60u * 256u + 100u * 65536u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("script:\n") + std::string(c.script));
        // The helper hands a ScriptRun to the lambda, and a fresh fake is put on each run it hands
        // over, so no messages carry over between runs.
        inEachLineMemory([&](ScriptRun& r) {
            RecordingMidiOutput& midi = midiFake(r);
            ScriptResult res = r.run(c.script);
            // An ASSERT inside the lambda returns only from the lambda. A failed run therefore
            // skips its own message checks and leaves the other cases to run.
            ASSERT_EQ(res.outcome, Outcome::NormalEnd) << res.cause;
            std::vector<uint32_t> expected{kReset, kAfterReset};
            expected.insert(expected.end(), c.sent.begin(), c.sent.end());
            EXPECT_EQ(midi.messages, expected);
            // Later words reuse the output that INICIA opened and never open it again.
            EXPECT_EQ(midi.opens, 1);
            EXPECT_TRUE(r.sys().midiOpen);
        });
    }
}

TEST(MidiCommand, PanicSilencesEveryNoteOfEveryChannel) {
    ScriptRun r;
    RecordingMidiOutput& midi = midiFake(r);
    ASSERT_EQ(r.run("midi inicia\nmidi pane").outcome, Outcome::NormalEnd);
    // 2 + 16 x 128 = 2050: the opening pair, then one message for each of the 128 notes on each of
    // the 16 channels.
    ASSERT_EQ(midi.messages.size(), 2u + 16u * 128u);
    // Each index is channel x 128 + note, with channels counted from 0. With exactly 2048 note
    // messages, every index marked means that no note was sent twice.
    std::vector<bool> seen(16 * 128);
    for (size_t i = 2; i < midi.messages.size(); ++i) {
        uint32_t m = midi.messages[i];
        ASSERT_EQ(m & 0xF0u, 0x90u) << "a note on";
        ASSERT_EQ(m >> 16, 0u) << "with velocity 0";
        // For example, 0x92 + 60 x 256 has channel bits 2 and note 60, so it marks index 2 x 128 +
        // 60 = 316.
        seen[(m & 0x0Fu) * 128 + (m >> 8 & 0xFFu)] = true;
    }
    // An index maps back to a channel and a note: 316 gives channel 316 / 128 + 1 = 3 and note 316
    // % 128 = 60.
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << "channel " << i / 128 + 1 << " note " << i % 128;
}

TEST(MidiCommand, TerminaClosesAndInicaOpensAgain) {
    inEachLineMemory([](ScriptRun& r) {
        RecordingMidiOutput& midi = midiFake(r);
        // A TERMINA between two INICIA words lets the second INICIA open the output again, and the
        // NL after it succeeds.
        ASSERT_EQ(r.run("midi inicia\nmidi termina\nmidi inicia\nmidi nl 1 60 100").outcome, Outcome::NormalEnd);
        EXPECT_EQ(midi.opens, 2);
        EXPECT_EQ(midi.closes, 1);
        EXPECT_TRUE(midi.isOpen);
        EXPECT_TRUE(r.sys().midiOpen);
    });
}

TEST(MidiCommand, WrongFormsFailOnTheirLineAndSendNothing) {
    // Each entry pairs a script with the line its error must be reported on. Channels 0 and 17,
    // note 128 or -1, velocity 128, "6 0", "sessenta" and 60.5 are all rejected. ND takes only a
    // channel and a note, so a third operand is surplus.
    const FailCase cases[] = {
        {"midi", 1},
        {"midi   ", 1},
        // While closed: every word but INICIA.
        {"midi nl 1 60 100", 1},
        {"midi nd 1 60", 1},
        {"midi tt 1 5", 1},
        {"midi termina", 1},
        {"midi pane", 1},
        {"midi inicia\nmidi termina\nmidi nl 1 60 100", 3},
        // Open twice, unknown words, a word alone.
        {"midi inicia\nmidi inicia", 2},
        {"midi inicia\nmidi toca 1 60", 2},
        {"midi inicia\nmidi nl", 2},
        {"midi inicia\nmidi tt", 2},
        {"midi inicia\nmidi iniciar", 2},
        // Out of range, not whole numbers, missing or surplus operands.
        {"midi inicia\nmidi nl 17 60 100", 2},
        {"midi inicia\nmidi nl 0 60 100", 2},
        {"midi inicia\nmidi nl 1 128 100", 2},
        {"midi inicia\nmidi nl 1 -1 100", 2},
        {"midi inicia\nmidi nl 1 60 128", 2},
        {"midi inicia\nmidi nl 1 60", 2},
        {"midi inicia\nmidi nl 1 60 100 5", 2},
        {"midi inicia\nmidi nl 1 sessenta 100", 2},
        {"midi inicia\nmidi nl 1 \"6 0\" 100", 2},
        {"midi inicia\nmidi nl 1 60.5 100", 2},
        {"midi inicia\nmidi nd 1 60 0", 2},
        {"midi inicia\nmidi nd 1", 2},
        {"midi inicia\nmidi tt 1 128", 2},
        {"midi inicia\nmidi tt 17 1", 2},
        {"midi inicia\nmidi tt 1 1 1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("script:\n") + std::string(c.script));
        inEachLineMemory([&](ScriptRun& r) {
            RecordingMidiOutput& midi = midiFake(r);
            ScriptResult res = r.run(c.script);
            EXPECT_EQ(res.outcome, Outcome::RunTimeError);
            EXPECT_EQ(res.line, c.line);
            // Every MIDI failure is expected to carry this prefix in its cause, whatever the form
            // that failed.
            EXPECT_NE(res.cause.find("MIDI falhou: "), std::string::npos) << res.cause;
            // Cases that open first send the opening pair legitimately, so counting starts past
            // it. Cases that fail before opening send fewer than two messages, so the loop does
            // not run for them.
            for (size_t i = 2; i < midi.messages.size(); ++i) ADD_FAILURE() << "sent " << std::hex << midi.messages[i];
        });
    }
}

TEST(MidiCommand, AnOutputThatCannotOpenFailsWithItsReasonSpoken) {
    ScriptRun r;
    RecordingMidiOutput& midi = midiFake(r);
    // The fake is set to refuse the open with this text, and the checks below look for the text in
    // what is spoken.
    midi.openFailure = "nenhum banco de sons";
    ScriptResult res = r.runAndReport("midi inicia\nescreve \"depois\"");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 1);
    EXPECT_FALSE(r.sys().midiOpen);
    // A refused open leaves no messages at all, not even the opening pair.
    EXPECT_TRUE(midi.messages.empty());
    bool heard = false;
    // Every spoken string is searched, and one match anywhere is enough.
    for (const std::string& s : r.spoken()) heard = heard || s.find("nenhum banco de sons") != std::string::npos;
    EXPECT_TRUE(heard) << "the user hears why";

    // Without a synthesizer at all (the system's default output) the reason is said too.
    ScriptRun bare;
    // This run gets no fake, so INICIA meets the system's default output, and the cause is
    // expected to mention "sintetizador".
    ScriptResult none = bare.run("midi inicia");
    EXPECT_EQ(none.outcome, Outcome::RunTimeError);
    EXPECT_NE(none.cause.find("sintetizador"), std::string::npos) << none.cause;
}

TEST(MidiCommand, ARefusedProgramChangeIsWrittenNotSpokenAndTheScriptGoesOn) {
    inEachLineMemory([](ScriptRun& r) {
        RecordingMidiOutput& midi = midiFake(r);
        midi.refuseProgramChange = true;
        ScriptResult res = r.run("midi inicia\nmidi tt 1 5\nmidi nl 1 60 100\nseja x 1");
        ASSERT_EQ(res.outcome, Outcome::NormalEnd) << res.cause;
        // The refusal is written once, ending in CR LF. The next line checks that nothing spoken
        // mentions it.
        EXPECT_EQ(r.output(), "erro em ProgramChange\r\n");
        for (const std::string& s : r.spoken()) EXPECT_EQ(s.find("ProgramChange"), std::string::npos);
        EXPECT_EQ(r.var("x"), "1");
        EXPECT_EQ(midi.messages.back(), 0x90u + 60u * 256u + 100u * 65536u);
    });
    // A refused note is not reported: only program changes are.
    ScriptRun r;
    RecordingMidiOutput& midi = midiFake(r);
    midi.refuseProgramChange = true;
    // With the same flag set, NL and ND write nothing, so only the program change reports a
    // refusal.
    ASSERT_EQ(r.run("midi inicia\nmidi nl 1 60 100\nmidi nd 1 60").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.output(), "");
}

TEST(MidiCommand, TheSoundBankComesFromTheSettings) {
    ScriptRun plain;
    RecordingMidiOutput& defaults = midiFake(plain);
    ASSERT_EQ(plain.run("midi inicia").outcome, Outcome::NormalEnd);
    // Without a [MIDI] section, each open is expected to pass one empty sound bank name.
    EXPECT_EQ(defaults.soundFonts, std::vector<std::string>{""}) << "the system's own bank";

    // The FONTEDESOM value has blanks on both sides. The expected name below has them trimmed.
    ScriptRun r({2026, 12, 13, 0, 10, 30, 0, 0}, "[MIDI]\nFONTEDESOM= /opt/sons/piano.sf2 \n");
    RecordingMidiOutput& midi = midiFake(r);
    ASSERT_EQ(r.run("midi inicia").outcome, Outcome::NormalEnd);
    EXPECT_EQ(midi.soundFonts, std::vector<std::string>{"/opt/sons/piano.sf2"});
}

}  // namespace
}  // namespace oralix::testing
