// The script built into timbrix, read as the interpreter will read it: Windows-1252 lines, and
// every routine that a line calls or jumps to present exactly once.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/builtin_script.h"
#include "base/text.h"

namespace oralix {
namespace {

TEST(BuiltinScript, IsWindows1252WithItsAccentedTexts) {
    const auto& lines = builtinScriptLines();
    std::string all;
    for (auto l : lines) {
        all.append(l);
        all += '\n';
        // Each 0xC2 or 0xC3 byte followed by a byte from 0x80 to 0xBF is how UTF-8 writes a letter
        // from U+0080 to U+00FF, so such a pair means that line was never converted; the bound i +
        // 1 < size keeps the second read inside the line.
        for (size_t i = 0; i + 1 < l.size(); ++i) {
            auto c = static_cast<unsigned char>(l[i]), d = static_cast<unsigned char>(l[i + 1]);
            EXPECT_FALSE((c == 0xC2 || c == 0xC3) && d >= 0x80 && d <= 0xBF) << "UTF-8 left in: " << l;
        }
    }
    EXPECT_NE(all.find("escreve \"Escolha sua op\xE7\xE3o\""), std::string::npos);
    // The literal is split after \xED because "da" would otherwise be read as more hex digits of
    // that escape.
    EXPECT_NE(all.find("\"A opera\xE7\xE3o foi conclu\xED" "da com \xEAxito.\""), std::string::npos);
    EXPECT_NE(all.find("menu adiciona $evt43"), std::string::npos);
    EXPECT_TRUE(lines.front().starts_with("*"));
    EXPECT_FALSE(lines.back().empty());
}

TEST(BuiltinScript, EveryCalledOrJumpedToLabelExistsOnce) {
    std::map<std::string, int> labels;
    for (auto l : builtinScriptLines())
        if (!l.empty() && l[0] == '@') ++labels[upperCase(l.substr(1))];
    int targets = 0;
    for (auto l : builtinScriptLines()) {
        std::string line = upperCase(trim(l));
        for (const char* word : {"CHAMA @", "DESVIA @"}) {
            size_t p = line.find(word);
            if (p == std::string::npos) continue;
            std::string target = line.substr(p + std::string(word).size());
            ++targets;
            // labels[] inserts 0 for a name never defined, so a missing label reports 0 and a
            // duplicated one 2.
            EXPECT_EQ(labels[target], 1) << "label @" << target << " of: " << l;
        }
    }
    // Keeps the test from passing when neither word is ever found.
    EXPECT_GT(targets, 20);
}

}  // namespace
}  // namespace oralix
