// The voice's diphone list: its lines, comments and the case-blind lookup.
#include <gtest/gtest.h>

#include "frontend/diphone_list.h"

namespace oralix::testing {
namespace {

using frontend::DiphoneList;

TEST(FrontEndDiphoneList, LinesCommentsAndSeparators) {
    DiphoneList list = DiphoneList::read(
        "! cabe\xE7""alho\r\n"
        "* coment\xE1rio\n"
        "; outro\n"
        "\n"
        "   \t\n"
        "p a\r\n"
        "  s2\tr2 \n"
        "a-_\n"
        "_ @  ; um coment\xE1rio depois\n"
        "E   ee\n"
        "rr:O\n"
        "x");  // a lone phone, last line without an end
    EXPECT_EQ(list.diphones(), (std::vector<std::string>{"_-@", "a-_", "e-ee", "p-a", "rr-o", "s2-r2", "x-"}));
    EXPECT_TRUE(list.contains("p", "a"));
    EXPECT_TRUE(list.contains("P", "A"));  // case does not matter
    EXPECT_TRUE(list.contains("e", "EE"));
    EXPECT_TRUE(list.contains("s2", "r2"));
    EXPECT_TRUE(list.contains("_", "@"));
    EXPECT_TRUE(list.contains("rr", "o"));
    EXPECT_FALSE(list.contains("a", "p"));
    EXPECT_FALSE(list.contains("s", "r2"));
    EXPECT_FALSE(list.contains("", ""));
}

TEST(FrontEndDiphoneList, EmptyTextIsAnEmptyList) {
    EXPECT_EQ(DiphoneList::read("").size(), 0u);
    EXPECT_EQ(DiphoneList::read("; nada\n\n").size(), 0u);
}

}  // namespace
}  // namespace oralix::testing
