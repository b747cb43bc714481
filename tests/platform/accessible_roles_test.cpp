// The role tables: AT-SPI role names onto role codes, and the codes' Portuguese texts.
#include <gtest/gtest.h>

#include "platform/accessible_roles.h"

namespace oralix {
namespace {

// Names must match exactly: a hyphen counts as a blank, "invalid" alone gives 0, and any other
// unlisted name, including the empty one and a capitalised one, falls to code 10.
TEST(AccessibleRoles, AtspiRoleNamesMapOntoTheirCodes) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"push button", 43}, {"toggle button", 43}, {"check box", 44},  {"radio button", 45}, {"text", 42},
        {"entry", 42},       {"password text", 42}, {"label", 41},      {"static", 41},       {"frame", 9},
        {"window", 9},       {"dialog", 18},        {"menu item", 12},  {"check menu item", 12}, {"menu bar", 2},
        {"popup menu", 11},  {"list", 33},          {"list box", 33},   {"list item", 34},    {"page tab", 37},
        {"combo box", 46},   {"slider", 51},        {"spin button", 52}, {"progress bar", 48}, {"tool bar", 22},
        {"status bar", 23},  {"table", 24},         {"table cell", 29}, {"tree", 35},         {"tree item", 36},
        {"link", 30},        {"image", 40},         {"separator", 21},  {"scroll bar", 3},    {"document web", 15},
        {"grouping", 20},    {"panel", 16},         {"application", 14},
        {"push-button", 43},  // a hyphen counts as a blank
        {"invalid", 0},       // no role: nothing more is read
        {"filler", 10},       {"unknown", 10},      {"a role of tomorrow", 10}, {"", 10}, {"Push Button", 10},
    };
    // The name is streamed after the check so a failure tells which row broke.
    for (const Case& c : cases) EXPECT_EQ(roleCodeForAtspiRole(c.name), c.code) << c.name;
}

// "document frame" is not in the previous table, so it falls to code 10, whose text the next test
// shows is non-empty.
TEST(AccessibleRoles, EveryCodeAMappedRoleGivesHasAText) {
    for (const char* name : {"push button", "check box", "text", "label", "frame", "dialog", "menu item", "list item",
                             "page tab", "combo box", "slider", "tree item", "link", "document frame", "application"})
        EXPECT_FALSE(roleText(roleCodeForAtspiRole(name)).empty()) << name;
}

// Code 64 has a text while 65 and -1 give the empty string, so both ends of the range are checked,
// and 0 also gives no text.
TEST(AccessibleRoles, TheTextsOfTheCodes) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {43, "bot\xE3o de a\xE7\xE3o"}, {44, "caixa de sele\xE7\xE3o"}, {45, "bot\xE3o de op\xE7\xE3o"},
        {42, "texto edit\xE1vel"},      {41, "texto"},                  {9, "janela"},
        {10, "cliente"},                {18, "caixa de di\xE1logo"},    {1, "barra de t\xEDtulo"},
        {64, "bot\xE3o de estrutura de t\xF3picos"},
        {0, ""},                        {65, ""},                       {-1, ""},
    };
    // The expected texts are raw byte strings compared exactly, so roleText must return these
    // bytes with no change of encoding.
    for (const Case& c : cases) EXPECT_EQ(roleText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace oralix
