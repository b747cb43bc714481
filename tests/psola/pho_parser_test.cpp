// The engine's input lines: the fields, the two ways of writing pitch pairs, comments, flushes,
// and the malformed lines each refused with its reason; then the same input cut into chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psola/pho_parser.h"
#include "tests/psola/psola_corpus.h"

namespace oralix {
namespace {

// One row of LinesTable: the phone is compared only for Phone rows and the reason only for Error
// rows, so other rows leave those fields empty.
struct PhoLineCase {
    std::string line;
    PhoLine::Kind kind;
    Phone phone;         // when kind is Phone
    std::string reason;  // when kind is Error: a part of the reason
};

// A pitch pair may be two bare numbers, a parenthesised pair split by a comma or by spaces, or a
// comma-joined pair, and the forms may be mixed on one line. Text after ';' is dropped. Names of
// up to eight bytes pass and nine are refused. The reasons use single-byte escapes, so the
// parser's messages must contain those same bytes to match.
TEST(PhoParser, LinesTable) {
    using K = PhoLine::Kind;
    const std::vector<PhoLineCase> cases = {
        {"a 100", K::Phone, {"a", 100, {}}, ""},
        {"a\t100\r", K::Phone, {"a", 100, {}}, ""},
        {"  o~ 121 0 122 30 126 80 124", K::Phone, {"o~", 121, {{0, 122}, {30, 126}, {80, 124}}}, ""},
        {"e 88 (0,115) (80,117)", K::Phone, {"e", 88, {{0, 115}, {80, 117}}}, ""},
        {"e 88 ( 0 , 115 )(80 117)", K::Phone, {"e", 88, {{0, 115}, {80, 117}}}, ""},
        {"e 88 0,115 80 117", K::Phone, {"e", 88, {{0, 115}, {80, 117}}}, ""},
        {"u 62.5 50 120.25", K::Phone, {"u", 62.5, {{50, 120.25}}}, ""},
        {"_ 250", K::Phone, {"_", 250, {}}, ""},
        {"_ 250 ; a pause", K::Phone, {"_", 250, {}}, ""},
        {"i 40 50 100;comment 60", K::Phone, {"i", 40, {{50, 100}}}, ""},
        {"a 50 0 100 0 120", K::Phone, {"a", 50, {{0, 100}, {0, 120}}}, ""},
        {"abcdefgh 10", K::Phone, {"abcdefgh", 10, {}}, ""},
        {"", K::Blank, {}, ""},
        {"   \t\r", K::Blank, {}, ""},
        {"; only a comment", K::Blank, {}, ""},
        {"#", K::Flush, {}, ""},
        {"# anything after it", K::Flush, {}, ""},
        {"abcdefghi 10", K::Error, {}, "nome de fone longo demais"},
        {"a", K::Error, {}, "falta a dura\xE7\xE3o"},
        {"a ; 100", K::Error, {}, "falta a dura\xE7\xE3o"},
        {"a 0", K::Error, {}, "n\xFAmero positivo: \"0\""},
        {"a -5", K::Error, {}, "n\xFAmero positivo"},
        {"a ten", K::Error, {}, "n\xFAmero positivo: \"ten\""},
        {"a 10ms", K::Error, {}, "n\xFAmero positivo"},
        {"a nan", K::Error, {}, "n\xFAmero positivo"},
        {"a 1e9", K::Error, {}, "longa demais"},
        {"a 100 101 120", K::Error, {}, "fora de 0 a 100: \"101\""},
        {"a 100 -1 120", K::Error, {}, "fora de 0 a 100"},
        {"a 100 50", K::Error, {}, "posi\xE7\xE3o \"50\" sem a altura"},
        {"a 100 0 120 50", K::Error, {}, "posi\xE7\xE3o \"50\" sem a altura"},
        {"a 100 (50)", K::Error, {}, "sem a altura"},
        {"a 100 50 0", K::Error, {}, "altura fora"},
        {"a 100 50 -120", K::Error, {}, "altura fora"},
        {"a 100 50 9000", K::Error, {}, "altura fora"},
        {"a 100 50 x", K::Error, {}, "altura que n\xE3o \xE9 um n\xFAmero"},
        {"a 100 (50,120", K::Error, {}, "sem fechar"},
        {"a 100 50,120)", K::Error, {}, "sem abrir"},
        {"a 100 80 120 20 110", K::Error, {}, "antes da anterior"},
    };
    for (const PhoLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case goes through the one-line parser alone, with no line numbering or buffering.
        PhoLine got = parsePhoLine(c.line);
        // ASSERT stops at the first wrong kind and prints the parser's reason, so an unexpected
        // Error shows why it was refused.
        ASSERT_EQ(got.kind, c.kind) << got.reason;
        if (c.kind == K::Phone) {
            EXPECT_EQ(got.phone, c.phone);
        }
        if (c.kind == K::Error) {
            // Only a substring is required, so the expected reason can leave out the rest of the
            // message.
            EXPECT_NE(got.reason.find(c.reason), std::string::npos) << got.reason;
        }
    }
}

// Every chunk goes in order through one parser. With endLine false, trailing text without a line
// feed never reaches the output.
std::vector<NumberedPhoLine> phoLinesOf(const std::vector<std::string>& chunks, bool endLine) {
    PhoParser parser;
    std::vector<NumberedPhoLine> out;
    for (const std::string& chunk : chunks) parser.write(chunk, out);
    if (endLine) parser.endLine(out);
    return out;
}

// Blank and comment lines produce no output but still count, so "a 0" keeps its number 4 and "b
// 20" gets 5. The error does not stop parsing, and the "\r" before the line feed is accepted.
TEST(PhoParser, ErrorsCarryTheirLineNumberAndParsingGoesOn) {
    auto lines = phoLinesOf({"_ 10\n\n; note\na 0\nb 20\r\n#\n"}, false);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].number, 1u);
    EXPECT_EQ(lines[1].number, 4u);
    EXPECT_EQ(lines[1].line.kind, PhoLine::Kind::Error);
    EXPECT_EQ(lines[2].number, 5u);
    EXPECT_EQ(lines[2].line.phone.name, "b");
    EXPECT_EQ(lines[3].line.kind, PhoLine::Kind::Flush);
}

TEST(PhoParser, AnUnterminatedLineWaitsForItsEnd) {
    PhoParser parser;
    std::vector<NumberedPhoLine> out;
    // A chunk with no line feed is only buffered.
    parser.write("a 10", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(parser.hasPendingText());
    // The two writes join into "a 100 50 120", so text split mid-number is parsed as one value.
    parser.write("0 50 120", out);
    EXPECT_TRUE(out.empty());
    parser.endLine(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].line.phone, (Phone{"a", 100, {{50, 120}}}));
    // The pending text was consumed by the first endLine.
    parser.endLine(out);  // nothing pending: no line
    EXPECT_EQ(out.size(), 1u);
}

TEST(PhoParser, AnOverlongLineIsRefusedAndTheNextOneRead) {
    std::string longLine = "a 100" + std::string(kMaxPhoLine, ' ') + "50 120\n";
    auto lines = phoLinesOf({longLine.substr(0, 700), longLine.substr(700), "b 20\n"}, false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line.kind, PhoLine::Kind::Error);
    EXPECT_NE(lines[0].line.reason.find("linha longa demais"), std::string::npos);
    EXPECT_EQ(lines[1].number, 2u);
    EXPECT_EQ(lines[1].line.phone.name, "b");
}

TEST(PhoParser, ChunksOfAnySizeParseAsTheWholeCorpus) {
    std::string corpus = psolaCorpusText();
    ASSERT_GT(corpus.size(), 500u);
    // A few malformed lines and the other notations in the middle, and no line feed at the end.
    corpus += "a 0\n#\nb 30 (10,100)(90 , 110) ; end\r\nc 40 50";
    // endLine is set so the appended "c 40 50", which has no line feed, is emitted as the last
    // line.
    auto whole = phoLinesOf({corpus}, true);
    ASSERT_EQ(whole.size(), 494u);  // the corpus's phone and flush lines, and the five above
    // With each chunk size, line feeds, "\r\n" pairs and numbers fall at different points within
    // chunks. Equality covers line numbers as well as the parsed lines.
    for (size_t size : {1u, 2u, 3u, 7u, 64u}) {
        std::vector<std::string> chunks;
        for (size_t at = 0; at < corpus.size(); at += size) chunks.push_back(corpus.substr(at, size));
        EXPECT_EQ(phoLinesOf(chunks, true), whole) << "chunks of " << size;
    }
    // Cut at every byte in two.
    for (size_t cut = 0; cut <= corpus.size(); ++cut)
        ASSERT_EQ(phoLinesOf({corpus.substr(0, cut), corpus.substr(cut)}, true), whole) << "cut at " << cut;
}

}  // namespace
}  // namespace oralix
