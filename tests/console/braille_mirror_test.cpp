// The braille display seen from the console: the output table, the dot patterns, the typing
// table, the key translation, the row shown (translated, padded, cut) and the keys queued.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/braille_mirror.h"
#include "console/braille_translation.h"
#include "console/console.h"
#include "platform/key_script.h"

namespace oralix {
namespace {

// Dots as the display takes them, from a list of dot numbers.
uint8_t mirrorDots(std::string_view list) {
    // Each dot number n sets bit n-1, so "145" gives 1 | 8 | 16 = 25, and an empty list gives 0,
    // the blank cell.
    uint8_t bits = 0;
    for (char d : list) bits = static_cast<uint8_t>(bits | (1u << (d - '1')));
    return bits;
}

TEST(BrailleTables, OutputTableGivesTheCodeOfEachCharacter) {
    struct Case {
        unsigned char c;
        uint8_t code;
    } cases[] = {
        {0x00, 0x00}, {0x08, 0x20}, {0x0F, 0x2E}, {0x1F, 0x00}, {' ', 0x20}, {'!', 0x36}, {'+', 0x36},
        {'/', 0x34}, {'0', 0x6A}, {'9', 0x69}, {'<', 0x7B}, {'@', 0x3A}, {'A', 0x41}, {'[', 0x28},
        {'^', 0x60}, {'_', 0x5F}, {'`', 0x2C}, {'z', 0x7A}, {'{', 0x2E}, {'~', 0x22}, {0x7F, 0x7F},
        {0x80, 0x40}, {0x86, 0x86}, {0x8A, 0x21}, {0x94, 0x5B}, {0xA0, 0x28}, {0xA8, 0x20}, {0xAA, 0x61},
        {0xBF, 0x35}, {0xC0, 0x24}, {0xC7, 0x26}, {0xCF, 0x5D}, {0xD0, 0xD0}, {0xDC, 0x5C}, {0xE3, 0x3E},
        {0xE7, 0x26}, {0xE9, 0x3D}, {0xF0, 0xF0}, {0xF7, 0x34}, {0xFD, 0x2C}, {0xFF, 0x34},
    };
    // Each failure prints the input byte in hex, so the failing entry of the table can be found.
    for (const Case& c : cases) EXPECT_EQ(brailleCellCode(c.c), c.code) << std::hex << int(c.c);
}

// The cases pair lower-case codes with their capitals: 'a' and 'A' both give dot 1, '{' gives the
// dots of '[' and '~' those of '^'. Control codes and the upper-half codes tried give no dots at
// all.
TEST(BrailleTables, DotPatternsAreBrailleAsciiWithLowerCaseAsCapitals) {
    struct Case {
        uint8_t code;
        std::string_view dots;
    } cases[] = {
        {0x20, ""}, {'!', "2346"}, {'#', "3456"}, {'(', "12356"}, {'/', "34"}, {'0', "356"}, {'1', "2"},
        {'9', "35"}, {'=', "123456"}, {'?', "1456"}, {'@', "4"}, {'A', "1"}, {'J', "245"}, {'Q', "12345"},
        {'W', "2456"}, {'Z', "1356"}, {'[', "246"}, {'\\', "1256"}, {']', "12456"}, {'^', "45"}, {'_', "456"},
        {'a', "1"}, {'w', "2456"}, {'{', "246"}, {'~', "45"}, {0x7F, "123456"}, {0x00, ""}, {0x1F, ""},
        {0x86, ""}, {0xF0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(brailleCodeDots(c.code), mirrorDots(c.dots)) << std::hex << int(c.code);
}

// An empty pattern gives a blank, so a chord of no dots still types something.
TEST(BrailleTables, TypedDotsGiveTheKeyTableCharacter) {
    struct Case {
        std::string_view dots;
        unsigned char c;
    } cases[] = {
        {"", ' '}, {"1", 'a'}, {"12", 'b'}, {"5", '~'}, {"6", 0xFD}, {"56", '$'}, {"16", 0xE2}, {"156", '@'},
        {"2", ','}, {"256", 0xFF}, {"1256", 0xFC}, {"356", '}'}, {"236", '"'}, {"12356", 0xE1}, {"45", 0xAC},
        {"46", '{'}, {"456", '_'}, {"1456", 0xF4}, {"246", 0xF5}, {"1246", 0xE0}, {"12456", 0xEF}, {"34", 0xED},
        {"345", 0xE3}, {"346", 0xF3}, {"3456", '#'}, {"2346", 0xE8}, {"23456", 0xFA}, {"12346", 0xE7},
        {"123456", 0xE9}, {"13456", 'y'}, {"1356", 'z'},
    };
    for (const Case& c : cases) EXPECT_EQ(brailleKeyCharacter(mirrorDots(c.dots)), c.c) << c.dots;
}

// Bit 0x40 is Backspace, 0x80 Enter, both together Escape, 0x8000 the space key, 0x100 Home and
// 0x200 End. A byte pair with a zero first byte and a code second is an extended key, as the
// keyboard sends it.
TEST(BrailleKeys, ReleasedKeysGiveTheirBytes) {
    struct Case {
        uint32_t bits;
        BrailleKeyBytes bytes;
    } cases[] = {
        {0, {0, 0}},          // nothing held: nothing
        {3, {'b', 0}},
        {0x40, {8, 0}},       // Backspace
        {0x80, {13, 0}},      // Enter
        {0xC0, {27, 0}},      // Escape
        {0x8000, {32, 0}},    // the space key alone: a blank
        {0x8001, {1, 0}},     // space with dot 1: Ctrl+A
        {0x8003, {2, 0}},     // Ctrl+B
        {0x100, {0, 71}},     // Home
        {0x103, {0, 71}},     // Home wins over dots
        {0x200, {0, 79}},     // End
        {0x3F, {0xE9, 0}},
        {0x41, {'a', 0}},     // dot 7 with dot 1: the six dots choose
        {0x8041, {1, 0}},
    };
    // Space turns the dots into a control character: 0x8003 is space with dots 1 and 2, 'b' is 98,
    // and 98 & 31 = 2.
    for (const Case& c : cases) EXPECT_EQ(brailleReleaseBytes(c.bits), c.bytes) << std::hex << c.bits;
}

TEST(BrailleKeys, DisplayKeysGiveTheKeyboardsBytes) {
    using K = BrailleKey::Kind;
    struct Case {
        BrailleKey key;
        BrailleKeyBytes bytes;
    } cases[] = {
        {{K::LineUp, 0}, {0, 72}},  {{K::LineDown, 0}, {0, 80}}, {{K::Top, 0}, {0, 71}},
        {{K::Bottom, 0}, {0, 79}},  {{K::Route, 7}, {13, 0}},    {{K::Dots, 0x8002}, {0, 0}},
        {{K::Dots, 0x8000}, {32, 0}}, {{K::Dots, 0x40}, {8, 0}}, {{K::Character, 0xE7}, {0xE7, 0}},
        {{K::Backspace, 0}, {8, 0}}, {{K::Enter, 0}, {13, 0}},   {{K::Escape, 0}, {27, 0}},
        {{K::Tab, 0}, {9, 0}},      {{K::Left, 0}, {0, 75}},     {{K::Right, 0}, {0, 77}},
        {{K::Up, 0}, {0, 72}},      {{K::Down, 0}, {0, 80}},     {{K::Home, 0}, {0, 71}},
        {{K::End, 0}, {0, 79}},     {{K::Delete, 0}, {0, 83}},   {{K::Other, 0}, {0, 0}},
    };
    // Space with dot 2: the key table's "," reduced to its low five bits.
    cases[5].bytes = {',' & 31, 0};
    // Dots values go through the same rules as released keys: 0x8000 gives 32 and 0x40 gives 8, as
    // above. A Route key gives Enter whatever its cell, and Other gives {0, 0}, which adds no byte
    // to the queue.
    for (const Case& c : cases) EXPECT_EQ(brailleKeyBytes(c.key), c.bytes) << static_cast<int>(c.key.kind) << " " << c.key.value;
}

TEST(BrailleLine, ShortRowsArePaddedLongRowsCut) {
    // Missing cells are filled with zero, the blank cell, up to the width asked for.
    std::vector<uint8_t> shortRow = BrailleMirror::lineDots("aa", 5);
    EXPECT_EQ(shortRow, (std::vector<uint8_t>{1, 1, 0, 0, 0}));
    EXPECT_EQ(BrailleMirror::lineDots("", 3), (std::vector<uint8_t>{0, 0, 0}));
    // Only the first four letters are kept: a, b, c and d are dots 1, 12, 14 and 145.
    EXPECT_EQ(BrailleMirror::lineDots("abcdefgh", 4), (std::vector<uint8_t>{mirrorDots("1"), mirrorDots("12"), mirrorDots("14"), mirrorDots("145")}));
    EXPECT_EQ(BrailleMirror::lineDots("abcd", 4).size(), 4u);
    // Each character goes through the output table: '0' is the braille code 'j'.
    EXPECT_EQ(BrailleMirror::lineDots("0", 1), (std::vector<uint8_t>{mirrorDots("245")}));
}

// A display that records what it was shown and hands out the keys put in it.
class MirrorFakeDisplay : public BrailleDisplay {
public:
    // Twelve cells, so every row the console shows is cut to its first twelve characters.
    int cells() const override { return 12; }
    // Dots and text are kept in parallel, so shown.size() counts the writes the mirror made.
    void write(const std::vector<uint8_t>& dots, std::string_view text) override {
        shown.push_back(dots);
        texts.emplace_back(text);
    }
    // Each call counts as one look. At look laterAt the later keys join the queue, and from look
    // lostAt on the display reports itself lost. The queued keys are handed out once and then
    // cleared, so no key is delivered twice.
    bool takeKeys(std::vector<BrailleKey>& out, std::string& reason) override {
        ++takes;
        if (takes == laterAt) keys.insert(keys.end(), later.begin(), later.end());
        if (takes == lostAt) lost = true;
        out.insert(out.end(), keys.begin(), keys.end());
        keys.clear();
        if (lost) reason = "perdida";
        return !lost;
    }
    std::vector<std::vector<uint8_t>> shown;
    std::vector<std::string> texts;
    std::vector<BrailleKey> keys;
    bool lost = false;
    // Keys that come at a later look at the display, and the look at which it is lost.
    int takes = 0, laterAt = -1, lostAt = -1;
    std::vector<BrailleKey> later;
};

class BrailleConsole : public ::testing::Test {
protected:
    // input and console are declared after clock and output, so those two exist before the console
    // is built on them.
    BrailleConsole() : input(clock, {}), console(*output, input, clock) {
        // The body runs after every member is built, so the mirror it attaches already holds the
        // display and the said list.
        console.attachBraille(&mirror);
    }
    // Translates and cuts to the fake's twelve cells, which is what the mirror should send for a
    // row.
    static std::vector<uint8_t> rowDots(std::string_view text) { return BrailleMirror::lineDots(translateToBraille(text), 12); }

    ManualClock clock;
    std::unique_ptr<ConsoleOutput> output = makeNullOutput();
    ScriptedKeyInput input;
    Console console;
    MirrorFakeDisplay display;
    std::vector<std::string> said;
    BrailleMirror mirror{display, translateToBraille, [this](const std::string& line) { said.push_back(line); }};
};

TEST_F(BrailleConsole, TheCursorRowIsShownWhenItChanges) {
    console.writeChars("Casa 12");
    console.flush();
    ASSERT_EQ(display.shown.size(), 1u);
    // Only the first twelve characters reach the fake, so the length of the padding does not
    // change the expected cells.
    EXPECT_EQ(display.shown.back(), rowDots("Casa 12" + std::string(73, ' ')));
    console.flush();
    // keyWaiting also gives the mirror a chance to look at the row, and this test counts on that.
    // A second look at an unchanged row must not write again.
    console.keyWaiting();
    EXPECT_EQ(display.shown.size(), 1u) << "the same row is not sent again";
    console.screen().moveCursor(1, 3);
    console.keyWaiting();
    ASSERT_EQ(display.shown.size(), 2u) << "moving to another row shows it";
    // Row 3 was never written, so it shows as twelve blank cells.
    EXPECT_EQ(display.shown.back(), std::vector<uint8_t>(12, 0));
    console.screen().moveCursor(6, 1);
    // Column 6 of row 1 holds the '1' of "Casa 12", so writing x there gives "Casa x2".
    console.writeChars("x");
    console.flush();
    ASSERT_EQ(display.shown.size(), 3u);
    EXPECT_EQ(display.shown.back(), rowDots("Casa x2"));
}

TEST_F(BrailleConsole, AWrittenLineStaysShownAfterItsLineBreakAndScrollsWithItsText) {
    console.screen().moveCursor(1, 3);
    console.writeChars("Rua\r\n");
    console.flush();
    EXPECT_EQ(console.screen().cursorRow(), 4);
    // After the line break the cursor sits on the next row, but the display keeps the line just
    // written.
    EXPECT_EQ(display.shown.back(), rowDots("Rua")) << "the line written, not the empty row under it";
    console.screen().moveCursor(1, 25);
    console.writeChars("fim\r\n");
    console.flush();
    // Writing the line break on the last row scrolls the screen. The braille row moves up with the
    // text instead of staying with the cursor's row.
    EXPECT_EQ(console.screen().brailleRow(), 23) << "scrolled up with its text";
    EXPECT_EQ(display.shown.back(), rowDots("fim"));
}

TEST_F(BrailleConsole, DisplayKeysReachTheKeyQueue) {
    using K = BrailleKey::Kind;
    // Traced through the queue: LineUp gives 0 and 0x48, Dots 3 gives 'b', Other gives nothing,
    // space with dot 1 gives 1, and Bottom gives 0 and 0x4F, six bytes in all.
    display.keys = {{K::LineUp, 0}, {K::Dots, 3}, {K::Other, 0}, {K::Dots, 0x8001}, {K::Bottom, 0}};
    std::string got;
    for (int i = 0; i < 6; ++i) got += static_cast<char>(console.nextKey());
    EXPECT_EQ(got, std::string("\0\x48" "b\x01\0\x4F", 6));
    EXPECT_FALSE(console.keyWaiting());
}

// A run without a screen whose keys come from a key script and from the display: the script's
// keys as it times them, the display's when they come, and the run goes on waiting for the
// display once the script is done; it ends only when the display too is gone.
TEST_F(BrailleConsole, AKeyScriptAndTheDisplayBothTypeUntilBothAreDone) {
    using K = BrailleKey::Kind;
    std::vector<ScriptedKey> keys;
    std::string error;
    // The script types x, waits 100 ms and then types y.
    ASSERT_TRUE(parseKeyScript("x{wait 100}y", keys, error)) << error;
    input.setKeys(std::move(keys));
    // Dots 3 is 'b' and comes at the first look, before x. Dots 1 is 'a' and comes at look 30,
    // after y. From look 40 on, the display is lost.
    display.keys = {{K::Dots, 3}};
    display.later = {{K::Dots, 1}};
    display.laterAt = 30;
    display.lostAt = 40;
    int64_t start = clock.monotonicMs();
    std::string got;
    got += static_cast<char>(console.nextKey());
    got += static_cast<char>(console.nextKey());
    got += static_cast<char>(console.nextKey());
    EXPECT_GE(clock.monotonicMs() - start, 100) << "the timed key came after its time";
    got += static_cast<char>(console.nextKey());
    EXPECT_EQ(got, "bxya") << "the display typed before, between and after the script's keys";
    // The script has not ended yet: the console still waits on the display.
    EXPECT_FALSE(input.ranOut());
    EXPECT_THROW(console.nextKey(), ConsoleClosed) << "the display lost and the script done: no more keys";
    EXPECT_TRUE(input.ranOut());
    EXPECT_EQ(said, std::vector<std::string>{"braille desligado: perdida"});
}

TEST_F(BrailleConsole, ALostDisplayIsToldOnceAndLeftAlone) {
    // The display is lost from the first look, yet two looks must give only one message.
    display.lost = true;
    display.keys = {{BrailleKey::Kind::Dots, 1}};
    console.keyWaiting();
    console.keyWaiting();
    console.writeChars("depois");
    console.flush();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "braille desligado: perdida");
    // The single write is the only one: the row written after the loss adds none.
    EXPECT_EQ(display.shown.size(), 1u) << "nothing is shown after the loss";
}

// A display opened in the background: the opener waits until the test lets it go.
class BrailleOpening : public ::testing::Test {
protected:
    // A display that forwards to the test's fake, so that the fake outlives the mirror's copy.
    class Forwarding : public BrailleDisplay {
    public:
        // The mirror takes ownership of what the opener returns. Forwarding lets that object be
        // destroyed while the fixture's fake stays readable.
        explicit Forwarding(MirrorFakeDisplay& to) : to_(to) {}
        int cells() const override { return to_.cells(); }
        void write(const std::vector<uint8_t>& dots, std::string_view text) override { to_.write(dots, text); }
        bool takeKeys(std::vector<BrailleKey>& keys, std::string& reason) override { return to_.takeKeys(keys, reason); }

    private:
        MirrorFakeDisplay& to_;
    };
    // Held through a shared_ptr, so an opener still waiting on its thread keeps the gate even
    // after gate_ is replaced or the fixture ends.
    struct Gate {
        std::mutex lock;
        std::condition_variable opened;
        bool go = false;
    };
    // Lets any opener still blocked on the gate return; otherwise its thread would wait forever.
    ~BrailleOpening() override { release(); }
    // The opener: waits for release(), then gives the display, or fails with `reason`.
    BrailleMirror::Opener opener(std::string reason = "", bool quiet = false) {
        // The gate is captured as a shared_ptr copy, the fake by address, and the reason and quiet
        // flag by value.
        return [gate = gate_, fake = &display, reason, quiet](std::string& why, bool& isQuiet) -> std::unique_ptr<BrailleDisplay> {
            std::unique_lock<std::mutex> guard(gate->lock);
            // The predicate makes this work both when release() comes before the wait and when the
            // wakeup is spurious.
            gate->opened.wait(guard, [&] { return gate->go; });
            // A non-empty reason means a failure. The quiet flag tells the mirror whether the
            // failure is worth saying, as the next test checks.
            if (!reason.empty()) {
                why = reason;
                isQuiet = quiet;
                return nullptr;
            }
            return std::make_unique<Forwarding>(*fake);
        };
    }
    void release() {
        // go is set under the lock, so an opener checking the predicate cannot miss it between its
        // check and its wait.
        std::lock_guard<std::mutex> guard(gate_->lock);
        gate_->go = true;
        gate_->opened.notify_all();
    }
    // Looks at the mirror until the opening has ended (the opener runs on a thread of its own).
    void untilOpened(BrailleMirror& mirror, Console& console) {
        // At most 5000 looks of 1 ms each. The loop stops when something is shown or when the
        // mirror stops being active after a failed opening. keyWaiting is what makes the mirror
        // look.
        for (int i = 0; i < 5000 && display.shown.empty() && mirror.active(); ++i) {
            console.keyWaiting();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Declared before display, said and sayOff, which the openers and the mirror refer to.
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    MirrorFakeDisplay display;
    std::vector<std::string> said;
    BrailleMirror::SayOff sayOff = [this](const std::string& line) { said.push_back(line); };
    ManualClock clock;
    std::unique_ptr<ConsoleOutput> output = makeNullOutput();
    ScriptedKeyInput input{clock, {}};
    Console console{*output, input, clock};
};

TEST_F(BrailleOpening, RowsWrittenMeanwhileShowTheLastOnceTheDisplayComes) {
    BrailleMirror mirror(opener(), translateToBraille, sayOff);
    console.attachBraille(&mirror);
    // Two rows pass while the display is still opening; only the last should ever be written.
    console.writeChars("primeira\r\nsegunda");
    console.flush();
    EXPECT_TRUE(mirror.active()) << "still opening: keys may come";
    EXPECT_TRUE(display.shown.empty());
    // Keys set before release() are taken once the display arrives, which is why nextKey gives
    // 'b'.
    display.keys = {{BrailleKey::Kind::Dots, 3}};
    release();
    untilOpened(mirror, console);
    ASSERT_EQ(display.shown.size(), 1u);
    EXPECT_EQ(display.shown[0], BrailleMirror::lineDots(translateToBraille("segunda"), 12));
    EXPECT_EQ(console.nextKey(), 'b');
    mirror.finish();
    EXPECT_TRUE(said.empty());
    console.attachBraille(nullptr);
}

TEST_F(BrailleOpening, AFailureIsToldOnceUnlessThereIsNothingToTell) {
    struct Case {
        bool quiet;
        std::vector<std::string> said;
    } cases[] = {{false, {"braille desligado: o brltty não atende"}}, {true, {}}};
    for (const Case& c : cases) {
        said.clear();
        // Each case builds its mirror with a fresh gate that is not yet open.
        gate_ = std::make_shared<Gate>();
        BrailleMirror mirror(opener("o brltty não atende", c.quiet), translateToBraille, sayOff);
        console.attachBraille(&mirror);
        release();
        untilOpened(mirror, console);
        EXPECT_FALSE(mirror.active());
        console.writeChars("x");
        console.flush();
        mirror.finish();
        EXPECT_EQ(said, c.said) << c.quiet;
        EXPECT_TRUE(display.shown.empty());
        console.attachBraille(nullptr);
    }
}

TEST_F(BrailleOpening, ARunThatEndsBeforeTheDaemonAnswersSaysSo) {
    {
        BrailleMirror mirror(opener(), translateToBraille, sayOff);
        console.attachBraille(&mirror);
        console.writeChars("x");
        console.flush();
        mirror.finish();
        // A second finish must not repeat the message.
        mirror.finish();
        console.attachBraille(nullptr);
    }
    EXPECT_EQ(said, std::vector<std::string>{"braille desligado: o brltty não respondeu antes do fim do programa"});
    release();  // the opening ends after the mirror has gone: its display closes on its own
}

TEST_F(BrailleOpening, AFailureThatComesAsTheRunEndsIsToldWithItsReason) {
    BrailleMirror mirror(opener("o brltty não atende"), translateToBraille, sayOff);
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release();
    });
    // The test passes only if finish is still waiting for the opener when the release comes, 20 ms
    // in. The reason the opener gives is then said, not the message for a daemon that never
    // answered.
    mirror.finish();
    late.join();
    EXPECT_EQ(said, std::vector<std::string>{"braille desligado: o brltty não atende"});
}

}  // namespace
}  // namespace oralix
