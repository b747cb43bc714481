// The server selector: which server each type opens, the failure of a kind that has no server,
// and the wait after opening, polled every 50 ms until the server is quiet or a key is pressed.
#include <gtest/gtest.h>

#include "tests/speech/speech_fixture.h"
#include "voices/server_selector.h"

namespace oralix::testing {
namespace {

// A server that notes its calls and stays busy for a number of questions.
struct SelectorFakeServer : SpeechServer {
    // Keeps a reference to the fixture's one call list, so every server the fixture makes writes
    // into the same list. That shared list is how the tests see the order of calls across kinds,
    // and it must outlive the servers.
    explicit SelectorFakeServer(std::string n, std::vector<std::string>& calls) : name(std::move(n)), calls(calls) {}
    // Records the four arguments as given and answers with `opens`, so a test can make the next
    // start of this same server fail.
    bool start(int v, int r, int p, int t) override {
        calls.push_back(name + " start " + std::to_string(v) + " " + std::to_string(r) + " " + std::to_string(p) + " " +
                        std::to_string(t));
        return opens;
    }
    void stop() override { calls.push_back(name + " stop"); }
    void speak(std::string_view text) override { calls.push_back(name + " speak " + std::string(text)); }
    // Says busy while the count is positive and takes one off per busy answer. For example, 4
    // gives four true answers and then false; at zero the decrement is skipped, so the count stays
    // at zero.
    bool speaking() override { return busyAnswers > 0 && busyAnswers--; }
    void silence() override { calls.push_back(name + " silence"); }
    std::string name;
    std::vector<std::string>& calls;
    bool opens = true;
    int busyAnswers = 0;
};

class ServerSelectorTest : public SpeechFixture {
protected:
    ServerSelectorTest() {
        // FrontEnd gets no factory here, which is why type 3 fails in the test of a kind without a
        // server.
        selector.setFactory(ServerSelector::Kind::Dispatcher, [this] { return make("dispatcher"); });
        selector.setFactory(ServerSelector::Kind::Espeak, [this] { return make("espeak"); });
    }
    // Counts every server made and keeps a raw pointer to the newest in `last`. Ownership leaves
    // through the returned pointer, so `last` is usable only while its holder keeps that server.
    std::unique_ptr<SpeechServer> make(const std::string& name) {
        ++made;
        auto s = std::make_unique<SelectorFakeServer>(name, calls);
        last = s.get();
        return s;
    }
    // Declared before `selector` because members are built in declaration order and the selector
    // is given this report.
    FailureReport failures{log};
    ServerSelector selector{console, failures};
    std::vector<std::string> calls;
    SelectorFakeServer* last = nullptr;
    int made = 0;
};

TEST_F(ServerSelectorTest, TheTypeChoosesTheServer) {
    EXPECT_EQ(selector.type(), 5) << "before any start";
    struct Case {
        int type;
        ServerSelector::Kind kind;
    };
    // Only 3 and 4 choose their own kinds; every other value listed here, including 0, negatives,
    // 40 and 54, falls to Espeak.
    const Case cases[] = {{3, ServerSelector::Kind::FrontEnd}, {4, ServerSelector::Kind::Dispatcher},
                          {5, ServerSelector::Kind::Espeak},   {54, ServerSelector::Kind::Espeak},
                          {0, ServerSelector::Kind::Espeak},   {-4, ServerSelector::Kind::Espeak},
                          {40, ServerSelector::Kind::Espeak}};
    for (const Case& c : cases) EXPECT_EQ(ServerSelector::kindOf(c.type), c.kind) << c.type;

    ASSERT_TRUE(selector.start(2, -3, 1, 54));
    selector.speak("oi");
    selector.silence();
    // Changing type stops the open Espeak server before the dispatcher starts, as the expected
    // "espeak stop" before "dispatcher start" shows.
    ASSERT_TRUE(selector.start(1, 0, 0, 4));
    selector.speak("tchau");
    // Type 7 maps to Espeak, and `made` stays at 2, so the Espeak server from the first start is
    // started again rather than made anew.
    ASSERT_TRUE(selector.start(1, 0, 0, 7));
    selector.stop();
    selector.speak("depois de fechar");  // nothing is open: nothing is said
    EXPECT_EQ(calls, (std::vector<std::string>{"espeak start 2 -3 1 54", "espeak speak oi", "espeak silence", "espeak stop",
                                               "dispatcher start 1 0 0 4", "dispatcher speak tchau", "dispatcher stop",
                                               "espeak start 1 0 0 7", "espeak stop"}));
    EXPECT_EQ(made, 2) << "each kind is made once and kept";
    // Reports the last type started, even one not in the table; before any start it reports 5.
    EXPECT_EQ(selector.type(), 7);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ServerSelectorTest, AKindWithoutAServerFailsAndSaysSoOnce) {
    EXPECT_FALSE(selector.start(1, 0, 0, 3));
    // Two failed starts of type 3 leave a single error: the missing server is reported once, not
    // on every attempt.
    EXPECT_FALSE(selector.start(1, 0, 0, 3));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("TIPOSAPI=3"), std::string::npos) << errors[0];
    EXPECT_EQ(selector.current(), nullptr);
    EXPECT_FALSE(selector.speaking());

    // A server that does not open leaves nothing open either.
    ASSERT_TRUE(selector.start(1, 0, 0, 5));
    // Points at the Espeak server kept from the start just before, so the next start reaches this
    // same object and fails.
    last->opens = false;
    EXPECT_FALSE(selector.start(1, 0, 0, 5));
    EXPECT_EQ(selector.current(), nullptr);
    // A factory that cannot make its server fails the open (it tells why itself).
    selector.setFactory(ServerSelector::Kind::Dispatcher, [] { return std::unique_ptr<SpeechServer>(); });
    EXPECT_FALSE(selector.start(1, 0, 0, 4));
}

TEST_F(ServerSelectorTest, OpeningWaitsInStepsOf50MsUntilQuietOrAKey) {
    ASSERT_TRUE(selector.start(1, 0, 0, 5));
    // The selector waits 50 ms after each busy answer, so four busy answers put the start at
    // exactly 200 ms.
    last->busyAnswers = 4;
    int64_t before = clock.monotonicMs();
    ASSERT_TRUE(selector.start(1, 0, 0, 5));
    EXPECT_EQ(clock.monotonicMs() - before, 4 * 50) << "four busy answers, four waits";

    // Effectively never quiet: only the kMaxPolls limit ends this wait.
    last->busyAnswers = 1000000;
    before = clock.monotonicMs();
    ASSERT_TRUE(selector.start(1, 0, 0, 5));
    EXPECT_EQ(clock.monotonicMs() - before, ServerSelector::kMaxPolls * 50) << "a server busy for ever does not hang the start";

    std::vector<ScriptedKey> key;
    std::string error;
    // The server stays busy from the line above, so only the key can end this wait. It arrives at
    // 120 ms; the polls at 50 and 100 ms miss it, and the poll at 150 ms sees it.
    ASSERT_TRUE(parseKeyScript("{wait 120}x", key, error)) << error;
    keys.setKeys(key);  // a key 120 ms from now
    before = clock.monotonicMs();
    ASSERT_TRUE(selector.start(1, 0, 0, 5));
    EXPECT_EQ(clock.monotonicMs() - before, 150) << "the key ends the wait at the next poll";
}

}  // namespace
}  // namespace oralix::testing
