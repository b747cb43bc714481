// The accessibility monitor's rules over a fake service: the ring of 100 events (no overflow
// check, indices kept across hooks), focus events said twice taken once, and the last values
// with their clearing rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "tests/support/fake_accessibility.h"

namespace oralix::testing {
namespace {

AccessibleProperties monitorButton(const std::string& name) {
    AccessibleProperties p;
    p.roleCode = 43;
    p.rect = AccessibleRect{10, 20, 80, 30};
    p.name = name;
    return p;
}

class AccessibilityMonitorTest : public ::testing::Test {
protected:
    AccessibilityMonitorTest() {
        auto fake = std::make_unique<FakeAccessibility>();
        desk = fake.get();
        monitor = std::make_unique<AccessibilityMonitor>(std::move(fake));
        for (int i = 0; i < 150; ++i) desk->objects["b" + std::to_string(i)] = monitorButton("b" + std::to_string(i));
    }
    // The names of every event waiting, in reading order.
    std::vector<std::string> drain() {
        std::vector<std::string> names;
        while (monitor->nextEvent()) names.push_back(monitor->name());
        return names;
    }

    FakeAccessibility* desk = nullptr;
    std::unique_ptr<AccessibilityMonitor> monitor;
};

TEST_F(AccessibilityMonitorTest, EventsAreReadInOrderAndOnlyWhileHooked) {
    desk->focus("b1");  // before the hook: not taken
    EXPECT_FALSE(monitor->nextEvent());
    ASSERT_TRUE(monitor->hook(true));
    desk->focus("b1");
    desk->send(AccessibleEventKind::Foreground, "b2");
    desk->focus("b3");
    EXPECT_EQ(drain(), (std::vector<std::string>{"b1", "b2", "b3"}));
    // Nothing new: false, and the last values stay.
    EXPECT_FALSE(monitor->nextEvent());
    EXPECT_EQ(monitor->name(), "b3");
    EXPECT_TRUE(monitor->hook(false));
    EXPECT_FALSE(desk->listening());
    desk->focus("b4");
    EXPECT_TRUE(drain().empty());
}

TEST_F(AccessibilityMonitorTest, UnreadEventsOutliveTheHookAndTheIndicesAreNeverReset) {
    ASSERT_TRUE(monitor->hook(true));
    for (int i = 0; i < 60; ++i) desk->focus("b" + std::to_string(i));
    EXPECT_EQ(drain().size(), 60u);
    desk->focus("b60");
    monitor->hook(false);
    ASSERT_TRUE(monitor->hook(true));
    // The event taken in before the hook went off is still there, first.
    for (int i = 61; i < 100; ++i) desk->focus("b" + std::to_string(i));
    std::vector<std::string> read = drain();
    ASSERT_EQ(read.size(), 40u);
    EXPECT_EQ(read.front(), "b60");
    EXPECT_EQ(read.back(), "b99");
}

TEST_F(AccessibilityMonitorTest, AFullRingOverwritesTheOldestAndLosesTheUnread) {
    ASSERT_TRUE(monitor->hook(true));
    for (int i = 0; i < 100; ++i) desk->focus("b" + std::to_string(i));
    EXPECT_TRUE(drain().empty());  // the write index came round to the read index
    for (int i = 100; i < 103; ++i) desk->focus("b" + std::to_string(i));
    EXPECT_EQ(drain(), (std::vector<std::string>{"b100", "b101", "b102"}));
    for (int i = 0; i < 101; ++i) desk->focus("b" + std::to_string(i));
    EXPECT_EQ(drain(), (std::vector<std::string>{"b100"}));  // one past full: the newest alone
}

TEST_F(AccessibilityMonitorTest, AFocusChangeSaidTwiceIsTakenOnce) {
    ASSERT_TRUE(monitor->hook(true));
    desk->focus("b1");
    desk->focus("b1");
    desk->focus("b2");
    desk->send(AccessibleEventKind::Foreground, "b9");
    desk->focus("b2");  // back in its window: a change again
    desk->focus("b1");
    desk->send(AccessibleEventKind::Foreground, "b9");
    desk->send(AccessibleEventKind::Foreground, "b9");  // foreground changes are all kept
    EXPECT_EQ(drain(), (std::vector<std::string>{"b1", "b2", "b9", "b2", "b1", "b9", "b9"}));
}

TEST_F(AccessibilityMonitorTest, AHookThatCannotBeInstalledGivesFalse) {
    desk->canListen = false;
    EXPECT_FALSE(monitor->hook(true));
    desk->canListen = true;
    EXPECT_TRUE(monitor->hook(true));
    EXPECT_TRUE(monitor->hook(true));
    EXPECT_EQ(desk->listens, 1);
}

TEST_F(AccessibilityMonitorTest, TheClearingRulesOfAReading) {
    AccessibleProperties full = monitorButton("Aceito \xE2\x9C\x93 j\xC3\xA1");  // a check mark: no Windows-1252 form
    full.roleCode = 44;
    full.checked = true;
    full.value = "sim";
    desk->objects["full"] = full;
    AccessibleProperties roleless = monitorButton("sem papel");
    roleless.roleCode = 0;
    roleless.rect = AccessibleRect{1, 2, 3, 4};
    desk->objects["roleless"] = roleless;
    AccessibleProperties failing;  // only the role could be read
    failing.roleCode = 42;
    desk->objects["failing"] = failing;
    AccessibleProperties both = monitorButton("ambos");
    both.checked = both.unavailable = true;
    both.rect = AccessibleRect{-5, -6, 7, 8};
    desk->objects["both"] = both;
    desk->objects["noRole"] = AccessibleProperties{};  // the role query failed

    ASSERT_TRUE(monitor->hook(true));
    for (const char* key : {"full", "roleless", "both", "failing", "noRole", "gone", "full"}) desk->focus(key);

    ASSERT_TRUE(monitor->nextEvent());
    EXPECT_EQ(monitor->name(), "Aceito ? j\xE1");
    EXPECT_EQ(monitor->roleCode(), 44);
    EXPECT_EQ(monitor->roleText(), "caixa de sele\xE7\xE3o");
    EXPECT_EQ(monitor->stateText(), "marcado");
    EXPECT_EQ(monitor->value(), "sim");
    EXPECT_EQ(monitor->location(), (AccessibleRect{10, 20, 80, 30}));

    ASSERT_TRUE(monitor->nextEvent());  // role 0: all cleared but the rectangle read before
    EXPECT_EQ(monitor->roleCode(), 0);
    EXPECT_EQ(monitor->name(), "");
    EXPECT_EQ(monitor->roleText(), "");
    EXPECT_EQ(monitor->stateText(), "");
    EXPECT_EQ(monitor->value(), "");
    EXPECT_EQ(monitor->location(), (AccessibleRect{10, 20, 80, 30}));

    ASSERT_TRUE(monitor->nextEvent());
    EXPECT_EQ(monitor->stateText(), "indispon\xEDvel");
    EXPECT_EQ(monitor->location(), (AccessibleRect{-5, -6, 7, 8}));

    ASSERT_TRUE(monitor->nextEvent());  // queries that failed stay cleared; the rectangle stays
    EXPECT_EQ(monitor->roleCode(), 42);
    EXPECT_EQ(monitor->roleText(), "texto edit\xE1vel");
    EXPECT_EQ(monitor->name(), "");
    EXPECT_EQ(monitor->stateText(), "");
    EXPECT_EQ(monitor->location(), (AccessibleRect{-5, -6, 7, 8}));

    ASSERT_TRUE(monitor->nextEvent());
    EXPECT_EQ(monitor->roleCode(), 0);

    monitor->nextEvent();  // "gone" gives no reading at all: false, the values stay
    EXPECT_EQ(monitor->roleCode(), 0);
    ASSERT_TRUE(monitor->nextEvent());
    EXPECT_EQ(monitor->roleCode(), 44);
}

TEST_F(AccessibilityMonitorTest, AnObjectThatCannotBeReachedGivesFalseAndKeepsTheValues) {
    ASSERT_TRUE(monitor->hook(true));
    desk->focus("b1");
    desk->focus("gone");
    ASSERT_TRUE(monitor->nextEvent());
    EXPECT_FALSE(monitor->nextEvent());
    EXPECT_EQ(monitor->name(), "b1");
    EXPECT_FALSE(monitor->nextEvent());
}

TEST_F(AccessibilityMonitorTest, TheObjectAtAPoint) {
    desk->points[{100, 200}] = "b7";
    desk->points[{5, 5}] = "gone";
    EXPECT_TRUE(monitor->fromPoint({100, 200}));
    EXPECT_EQ(monitor->name(), "b7");
    EXPECT_EQ(monitor->roleText(), "bot\xE3o de a\xE7\xE3o");
    EXPECT_FALSE(monitor->fromPoint({1, 1}));
    EXPECT_FALSE(monitor->fromPoint({5, 5}));
    EXPECT_EQ(monitor->name(), "b7");
}

TEST_F(AccessibilityMonitorTest, EventsFromTheServicesThreadMeetTheReader) {
    ASSERT_TRUE(monitor->hook(true));
    std::thread sender([this] {
        for (int i = 0; i < 2000; ++i) desk->focus("b" + std::to_string(i % 150));
    });
    int read = 0;
    for (int i = 0; i < 20000 && read < 50; ++i) read += monitor->nextEvent() ? 1 : 0;
    sender.join();
    drain();
    EXPECT_FALSE(monitor->nextEvent());
}

}  // namespace
}  // namespace oralix::testing
