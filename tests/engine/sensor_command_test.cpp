// SENSOR over a switch matrix of the test's making, and without a port: the message written and
// spoken on every try, the reason once on standard error, and the switches as last read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/sensor_command.h"
#include "tests/engine/script_cases.h"
#include "tests/support/fake_parallel_port.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

// The spoken form of the missing-port message; the written output is checked against
// kParallelPortMissing instead, and every failed SENSOR adds one of these to the spoken list.
constexpr std::string_view kSensorMessageSpoken = "inpout32.dll não disponível.";

// Opens the port with every switch open (the baseline), then closes `closed` and runs `script`.
ScriptResult sensorRunWith(ScriptRun& r, SwitchBoard& board, std::set<int> closed, std::string_view script) {
    // Every open of the port goes through the fake over `board`, so board.opens counts opens and
    // the switches read are board.closed as it stands at each read.
    r.sys().sensor.open = FakeParallelPort::opener(board);
    // The first SENSOR opens the port and takes the baseline, so `board` must come in with no
    // switches closed or this reading is not "0".
    EXPECT_EQ(r.run("sensor z").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("z"), "0");
    // Switches are closed only after the baseline, so the script's reading differs from it by
    // exactly these switches.
    board.closed = std::move(closed);
    return r.run(script);
}

TEST(SensorCommand, GivesTheFirstClosedSwitchOfTheMatrix) {
    struct Case {
        std::set<int> closed;
        std::string_view value;
    };
    // The reading is the lowest-numbered closed switch, so {20, 6, 31} gives "6" and {17, 18}
    // gives "17"; no switch closed gives "0"; the switch numbers used run from 1 to 32.
    const Case cases[] = {
        {{}, "0"},  {{6}, "6"},   {{1}, "1"},         {{4}, "4"},        {{5}, "5"},
        {{32}, "32"}, {{29}, "29"}, {{20, 6, 31}, "6"}, {{17, 18}, "17"},
    };
    // The baseline cancels whatever the idle status lines read, the inverted busy line included.
    for (uint8_t idle : {uint8_t{0x78}, uint8_t{0x87}, uint8_t{0x00}, uint8_t{0xFF}}) {
        for (const auto& c : cases) {
            // The idle byte shows in decimal, so 0x78 is traced as "idle status 120".
            SCOPED_TRACE("idle status " + std::to_string(idle) + ", expected " + std::string(c.value));
            // `board` is made inside the lambda, so each run inEachLineMemory supplies starts with
            // opens at 0.
            inEachLineMemory([&](ScriptRun& r) {
                SwitchBoard board;
                board.idleStatus = idle;
                ScriptResult res = sensorRunWith(r, board, c.closed, "sensor $chave");
                EXPECT_EQ(res.outcome, Outcome::NormalEnd);
                EXPECT_EQ(r.var("$chave"), c.value);
                // The baseline's open serves the script's read too: one open per run.
                EXPECT_EQ(board.opens, 1) << "the port stays open";
                EXPECT_TRUE(r.spoken().empty());
            });
        }
    }
}

TEST(SensorCommand, ReadsEveryTimeAndFailsOnlyWithoutAVariable) {
    inEachLineMemory([&](ScriptRun& r) {
        SwitchBoard board;
        // Trailing text after the variable is accepted, and both variables get the same reading.
        ASSERT_EQ(sensorRunWith(r, board, {6}, "sensor a\nsensor b texto depois").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("a"), "6");
        EXPECT_EQ(r.var("b"), "6");
        // Opening every switch again and reading gives "0", so the value is read on each command
        // and not kept from the last.
        board.closed = {};
        ASSERT_EQ(r.run("sensor a").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("a"), "0");
    });
    SwitchBoard board;
    // Each pair is a script and the line it must fail on; the one `board` is shared by every run
    // through the reference capture.
    expectFailures({{"sensor", 1}, {"sensor 5", 1}, {"sensor \"s\"", 1}, {"seja x 1\nsensor xy", 2}},
                   [&](ScriptRun& r) { r.sys().sensor.open = FakeParallelPort::opener(board); });
}

struct SensorNoPort {
    std::vector<std::string> said;  // standard error's lines
    void attach(ScriptRun& r, const std::string& device) {
        said.clear();
        // The real opener over a path, with the path copied into the lambda.
        r.sys().sensor.open = [device](std::string& why) { return openParallelPort(device, why); };
        // `this` is captured, so this object must outlive the run it is attached to.
        r.sys().missing.write = [this](const std::string& line) { said.push_back(line); };
    }
};

TEST(SensorCommand, WithoutAPortSaysSoOnEveryTryAndGivesZero) {
    TempHome home;
    // Lies inside the temporary home but is never created, so opening it fails.
    const std::string device = (home.dir() / "parport0").string();  // no such device
    SensorNoPort noPort;
    inEachLineMemory([&](ScriptRun& r) {
        noPort.attach(r, device);
        // Each SENSOR tries the port again: the 9 becomes 0, and both SENSOR lines write and speak
        // the message.
        ASSERT_EQ(r.run("seja s 9\nsensor s\nescreve s\nsensor $t").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("s"), "0");
        EXPECT_EQ(r.var("$t"), "0");
        const std::string message(kParallelPortMissing);
        // One message per SENSOR with the "0" from ESCREVE between them, each line ending in CR
        // LF.
        EXPECT_EQ(r.output(), message + "\r\n0\r\n" + message + "\r\n");
        EXPECT_EQ(r.spoken(), (std::vector<std::string>{std::string(kSensorMessageSpoken), "0",
                                                         std::string(kSensorMessageSpoken)}));
        // Two failed opens, but the reason reaches standard error once.
        ASSERT_EQ(noPort.said.size(), 1u) << "the reason is said once";
        EXPECT_EQ(noPort.said[0], "porta paralela não disponível: " + device + ": não existe");
    });
    // The message comes before the operand is read, so a command without its variable says it too.
    inEachLineMemory([&](ScriptRun& r) {
        noPort.attach(r, device);
        // SENSOR with no operand still fails, yet the message was spoken first.
        ScriptResult res = r.run("sensor");
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        ASSERT_FALSE(r.spoken().empty());
        EXPECT_EQ(r.spoken()[0], kSensorMessageSpoken);
    });
}

TEST(SensorCommand, APortThatFailsIsLetGoAndTheSwitchesKeepTheirLastValues) {
    inEachLineMemory([&](ScriptRun& r) {
        SwitchBoard board;
        std::vector<std::string> said;
        r.sys().missing.write = [&said](const std::string& line) { said.push_back(line); };
        // With a working port the first read gives 6.
        ASSERT_EQ(sensorRunWith(r, board, {6}, "sensor a").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("a"), "6");
        // From now on the device refuses reads; with every switch open, any read that got through
        // would give "0".
        board.broken = true;
        board.closed = {};
        ASSERT_EQ(r.run("sensor a\nsensor b").outcome, Outcome::NormalEnd);
        // Both commands fail, so a and b keep the last value read, 6.
        EXPECT_EQ(r.var("a"), "6");
        EXPECT_EQ(r.var("b"), "6");
        // The first failure lets the port go; the second command opens it again and fails at the
        // baseline read, so the two reasons below differ.
        EXPECT_EQ(board.opens, 2) << "opened again on the next try, which failed at the baseline";
        EXPECT_EQ(r.spoken(), (std::vector<std::string>{std::string(kSensorMessageSpoken), std::string(kSensorMessageSpoken)}));
        EXPECT_EQ(said, (std::vector<std::string>{"porta paralela não disponível: o dispositivo recusou a leitura das chaves",
                                                   "porta paralela não disponível: o dispositivo recusou a leitura inicial"}));
        // Mended: opened again, with a new baseline.
        board.broken = false;
        ASSERT_EQ(r.run("sensor a").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("a"), "0");
        // A third open and a fresh baseline, after which no closed switch gives "0".
        EXPECT_EQ(board.opens, 3);
    });
}

}  // namespace
}  // namespace oralix::testing
