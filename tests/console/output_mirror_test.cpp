// The console's output mirror as a reader of standard output meets it: text written in sequence
// comes through as written; rows written elsewhere on the screen come one per line, without the
// blanks that padded them; rows redrawn unchanged come once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/output_mirror.h"
#include "platform/clock.h"
#include "platform/key_script.h"

namespace oralix {
namespace {

struct MirrorSink : ConsoleOutput {
    void write(std::string_view t) override { text += t; }
    void flush() override {}
    std::string text;
};

TEST(OutputMirror, BreaksLinesBetweenPlacesAndDropsPadding) {
    struct Write {
        std::string text;
        bool elsewhere;
    };
    struct Case {
        std::vector<Write> writes;
        std::string out;
    } cases[] = {
        {{{"a  b  ", false}, {"\r\n", false}}, "a  b  \r\n"},                        // as written
        {{{"Nome: ", false}, {"Ana", false}}, "Nome: Ana"},                          // held blanks go on
        {{{"um     ", true}, {"dois    ", true}, {"tres ", true}}, "um\r\ndois\r\ntres"},  // menu rows
        {{{"x", false}, {"      ", true}, {"    ", true}, {"y", true}}, "x\r\ny"},    // blank rows: nothing
        {{{"fim\r\n", false}, {"menu  ", true}}, "fim\r\nmenu"},                      // at a line start: no break
        {{{"Senha: ", false}, {"\r\n", true}, {"ok", false}}, "Senha:\r\nok"},       // one line end, not two
        {{{"  item", true}}, "  item"},                                               // leading blanks kept
    };
    for (const auto& c : cases) {
        MirrorSink sink;
        OutputMirror mirror(sink);
        for (const auto& w : c.writes) mirror.write(w.text, w.elsewhere);
        EXPECT_EQ(sink.text, c.out) << c.writes.front().text;
    }
}

TEST(OutputMirror, ConsoleMirrorsRowsChangedByPlacedWrites) {
    MirrorSink sink;
    ManualClock clock;
    ScriptedKeyInput keys(clock, {});
    Console console(sink, keys, clock);
    console.writeChars("Menu:");
    auto drawRows = [&](const char* first, const char* second) {
        console.screen().moveCursor(3, 2);
        console.writeChars(std::string(first) + "      ");
        console.screen().moveCursor(3, 3);
        console.writeChars(std::string(second) + "      ");
    };
    drawRows("um", "dois");
    drawRows("um", "dois");  // the highlight moved: same characters
    drawRows("um", "tres");
    console.writeChars("!");  // where the last mirrored text ended
    // A field drawn straight on the screen (the line editor) reaches the mirror once it is
    // written as the field's echo, though the screen shows it already.
    console.screen().moveCursor(5, 10);
    console.screen().write("campo");
    console.screen().moveCursor(5, 10);
    console.writeChars("campo");
    EXPECT_EQ(sink.text, "Menu:\r\num\r\ndois\r\ntres      !\r\ncampo");
}

}  // namespace
}  // namespace oralix
