// Host names found without regard to case, by the one folding rule, over UTF-8 names.
#include <gtest/gtest.h>

#include "engine/directory_search.h"
#include "platform/path_case.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

TEST(PathCase, EntriesAreFoundByTheFoldingRule) {
    TempHome home;
    for (const char* name : {"a\xC3\xA7\xC3\xA3o.txt", "\xCE\xB1.txt", "Zeta", "zeta"})
        TempHome::write(home.dir() / "f" / name, "x");
    std::string folder = (home.dir() / "f").string();
    struct Case {
        const char* wanted;  // UTF-8
        const char* found;   // the entry's own name, or "" for none
    } cases[] = {
        {"A\xC3\x87\xC3\x83O.TXT", "a\xC3\xA7\xC3\xA3o.txt"},  // AÇÃO.TXT
        {"acao.txt", ""},                                        // accents count
        {"\xCE\xB1.TXT", "\xCE\xB1.txt"},
        {"\xCE\xB2.txt", ""},   // another Greek letter is another name
        {"zeta", "zeta"},       // the exact name first
        {"ZETA", "Zeta"},       // else the first in name order
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(entryIgnoringCase(folder, c.wanted), c.found);
    }
    EXPECT_EQ(findPathIgnoringCase(home.dir().string() + "/F/A\xC3\x87\xC3\x83O.txt"), folder + "/a\xC3\xA7\xC3\xA3o.txt");
    EXPECT_EQ(findPathIgnoringCase(home.dir().string() + "/F/acao.txt"), "");
}

TEST(PathCase, FileSearchPatternsFoldTheSameWay) {
    struct Case {
        const char* name;     // Windows-1252
        const char* pattern;
        bool matches;
    } cases[] = {
        {"A\xC7\xC3O.TXT", "a\xE7\xE3o.*", true},
        {"a\xE7\xE3o.txt", "*\xC7\xC3O.TXT", true},
        {"a\xE7\xE3o.txt", "acao.txt", false},
        {"\xFF.txt", "\x9F.TXT", true},  // ÿ and Ÿ
        {"\xDF.txt", "\xFF.txt", false}, // ß is no ÿ
        {"\xF7", "\xD7", false},         // ÷ and ×
    };
    for (const auto& c : cases) EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
}  // namespace oralix::testing
