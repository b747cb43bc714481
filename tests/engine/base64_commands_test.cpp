// The four Base64 commands as scripts use them: variables coded in place, files coded into lines
// of 64 characters and decoded back byte for byte, a 10 MB file among them, and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/engine/script_cases.h"
#include "tests/support/work_folder_test.h"

namespace oralix::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Trace: 6 bytes code to 8 characters with no fill, 5 to one '=', 4 to '=='; a never-set variable
// codes to an empty text, and words after the variable are ignored. Decoding skips blanks and
// characters outside the alphabet, stops at the first '=' ("Zm8=Zm9v" gives fo) and accepts a last
// group without its fill.
TEST(Base64Commands, CodeAndDecodeAVariableInPlace) {
    expectVars({
        {"seja $t \"foobar\"\ncodbase64 $t", "$t", "Zm9vYmFy"},
        {"seja t \"fooba\"\ncodbase64 t", "t", "Zm9vYmE="},
        {"seja t \"foob\"\ncodbase64 t", "t", "Zm9vYg=="},
        {"codbase64 t", "t", ""},
        {"seja t \"ol\xE1 \x80\"\ncodbase64 t", "t", "b2zhIIA="},
        {"seja t \"Zm9vYmFy\"\ndecodbase64 t", "t", "foobar"},
        {"seja t \"Zm9v YmFy\"\ndecodbase64 t", "t", "foobar"},
        {"seja t \"Zm9v*Ym Fy!\"\ndecodbase64 t", "t", "foobar"},
        {"seja t \"Zm8=Zm9v\"\ndecodbase64 t", "t", "fo"},
        {"seja t \"Zm8\"\ndecodbase64 t", "t", "fo"},
        {"seja t \"AGEAYgA=\"\ndecodbase64 t", "t", "\0a\0b\0"s},  // zero bytes stay in the text
        {"seja t \"b2zhIIA=\"\ndecodbase64 t", "t", "ol\xE1 \x80"},
        // Coded and decoded again: the text as it was, with blanks put into the coded text or not.
        {"seja $t \"Ol\xE1, mundo \x80\"\ncodbase64 $t\ndecodbase64 $t", "$t", "Ol\xE1, mundo \x80"},
        {"seja $t \"Ol\xE1, mundo\"\ncodbase64 $t\nseja $u \"  \"\nconcatena $u $t\nconcatena $u \" \"\ndecodbase64 $u",
         "$u", "Ol\xE1, mundo"},
        {"seja t \"abc\"\ncodbase64 t mais texto", "t", "YWJj"},
    });
    expectFailures({
        {"codbase64", 1},
        {"codbase64 \"abc\"", 1},
        {"decodbase64 5", 1},
        {"seja x 1\ndecodbase64 xy", 2},
        {"decodbase64 $", 1},
    });
}

using Base64Files = WorkFolderTest;

// Every 48 zero bytes code to 64 'A's plus CR LF, 66 bytes, and an empty file codes to an empty
// file. For 1025 bytes, 21 lines take 1008 and the 17 left make 24 characters ending "A=".
TEST_F(Base64Files, CodeIntoLinesOfSixtyFourCharacters) {
    const std::string line = std::string(64, 'A') + "\r\n";
    std::string lines21;
    for (int i = 0; i < 21; ++i) lines21 += line;
    struct Case {
        size_t size;
        std::string text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "AA==\r\n"},
        {2, "AAA=\r\n"},
        {48, line},
        {49, line + "AA==\r\n"},
        // One block of the source: 1368 characters, 21 lines and one of 24 ending in "==".
        {1024, lines21 + std::string(22, 'A') + "==\r\n"},
        {1025, lines21 + std::string(22, 'A') + "A=\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        put("dados.bin", std::string(c.size, '\0'));
        // run returns 0 on a normal end and otherwise the line the script stopped on; each size is
        // also decoded back and compared.
        ASSERT_EQ(run("codarqbase64 \"dados.bin\" \"dados.b64\""), 0);
        EXPECT_EQ(get("dados.b64"), c.text);
        ASSERT_EQ(run("decodarqbase64 \"dados.b64\" \"volta.bin\""), 0);
        EXPECT_EQ(get("volta.bin"), std::string(c.size, '\0'));
    }
}

TEST_F(Base64Files, DecodingSkipsLineEndsBlanksAndStrangeCharactersAndStopsAtTheFill) {
    struct Case {
        std::string text, bytes;
    };
    const Case cases[] = {
        {"Zm9v\r\nYmFy\r\n", "foobar"},
        {"Zm9v\nYmFy", "foobar"},
        {"  Zm 9v\tYm\xE1*Fy  \r\n\r\n", "foobar"},
        {"Zm8=\r\nZm9v\r\n", "fo"},
        {"AGEAYgA=", "\0a\0b\0"s},
        {"", ""},
        {"\r\n \r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        put("entrada.txt", c.text);
        // The target, written with the single byte 0xED, is found as the bytes 0xC3 0xAD, so names
        // reach the disk in UTF-8; C:\work is the work folder.
        ASSERT_EQ(run("seja $a \"entrada.txt\"\ndecodarqbase64 $a \"C:\\work\\sa\xED" "da.bin\""), 0);
        EXPECT_EQ(get("sa\xC3\xAD" "da.bin"), c.bytes);
    }
}

TEST_F(Base64Files, ATenMegabyteFileGoesThereAndBackByteForByte) {
    constexpr size_t kSize = 10 * 1024 * 1024;
    std::string bytes(kSize, '\0');
    uint32_t state = 12345;
    for (char& b : bytes) {
        // A fixed seed gives the same bytes every run; the top 8 bits are taken because the low
        // bits of this generator repeat quickly.
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 24);
    }
    put("grande.bin", bytes);
    ASSERT_EQ(run("codarqbase64 \"grande.bin\" \"grande.b64\"\ndecodarqbase64 \"grande.b64\" \"grande.out\""), 0);
    // 218,453 full lines of 64 characters (48 bytes each), then 16 bytes in a line of 24.
    const std::string coded = get("grande.b64");
    // 10,485,760 bytes are 218,453 lines of 48 with 16 left, which code to 24 characters plus CR
    // LF.
    ASSERT_EQ(coded.size(), 218453u * 66 + 26);
    // Stops at the first missing line end so a bad file is reported once.
    for (size_t at = 64; at < coded.size() - 26; at += 66) {
        if (coded.compare(at, 2, "\r\n") != 0) {
            ADD_FAILURE() << "no line end at " << at;
            break;
        }
    }
    EXPECT_EQ(coded.substr(coded.size() - 4), "==\r\n");
    const std::string back = get("grande.out");
    ASSERT_EQ(back.size(), bytes.size());
    // EXPECT_TRUE keeps a mismatch from printing both 10 MB strings.
    EXPECT_TRUE(back == bytes) << "the decoded file differs from the original";
}

TEST_F(Base64Files, FailWhenASourceIsMissingOrTheTargetCannotBeWritten) {
    put("dados.bin", "abc");
    put("dados.b64", "YWJj\r\n");
    fs::create_directories(work() / "pasta");
    struct Case {
        std::string_view script;
        int line;
    };
    const Case cases[] = {
        {"codarqbase64 \"nada.bin\" \"saida.b64\"", 1},
        {"decodarqbase64 \"nada.b64\" \"saida.bin\"", 1},
        {"codarqbase64 \"dados.bin\"", 1},
        {"decodarqbase64", 1},
        {"codarqbase64 \"dados.bin\" \"sem\\pasta\\saida.b64\"", 1},
        {"decodarqbase64 \"dados.b64\" \"pasta\"", 1},
        {"codarqbase64 \"pasta\" \"saida.b64\"", 1},
        // The target names the source: refused before anything is emptied.
        {"codarqbase64 \"dados.bin\" \"C:\\work\\dados.bin\"", 1},
        {"decodarqbase64 \"dados.b64\" \"DADOS.B64\"", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script));
        EXPECT_EQ(run(c.script), c.line);
    }
    // Both sources are unchanged and no target was left behind.
    EXPECT_EQ(get("dados.bin"), "abc");
    EXPECT_EQ(get("dados.b64"), "YWJj\r\n");
    EXPECT_FALSE(fs::exists(work() / "saida.b64"));
    EXPECT_FALSE(fs::exists(work() / "saida.bin"));
}

}  // namespace
}  // namespace oralix::testing
