// SE blocks and inline commands, ENQUANTO and REPETE loops, DESVIA, CHAMA and RETORNA, TERMINA:
// each steers the run loop through the current line, found by scanning the program text.
#include <gtest/gtest.h>

#include "tests/engine/script_cases.h"

namespace oralix::testing {
namespace {

struct OutputCase {
    std::string_view script;
    std::string_view output;  // console text, CR LF line ends
};

// Each script must end normally having written exactly the given output, with the lines
// remembered between runs and read from their text each time.
void expectOutputs(std::initializer_list<OutputCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("script:\n") + std::string(c.script));
        inEachLineMemory([&](ScriptRun& r) {
            ScriptResult res = r.run(c.script);
            EXPECT_EQ(res.outcome, Outcome::NormalEnd) << "stopped on line " << res.line;
            EXPECT_EQ(r.output(), c.output);
        });
    }
}

constexpr std::string_view kIfElse =
    "se a = 1\n"
    "escreve \"sim\"\n"
    "sen\xE3o\n"
    "escreve \"nao\"\n"
    "fim se\n"
    "escreve \"fim\"";

TEST(SeBlock, TrueRunsTheFirstPartFalseTheElsePart) {
    std::string one = "seja a 1\n" + std::string(kIfElse), two = "seja a 2\n" + std::string(kIfElse);
    expectOutputs({
        {one, "sim\r\nfim\r\n"},
        {two, "nao\r\nfim\r\n"},
        // Block words are recognised in any case, with surrounding and repeated blanks.
        {"se 1 = 2\nescreve \"a\"\n   SENAO  \nescreve \"b\"\n  Fim    Se \nescreve \"c\"", "b\r\nc\r\n"},
        {"se 1 = 1\nescreve \"a\"\nSEN\xC3O\nescreve \"b\"\nFIM SE\nescreve \"c\"", "a\r\nc\r\n"},
        // Without an else part a false block continues after its FIM SE.
        {"se 1 = 2\nescreve \"a\"\nfim se\nescreve \"c\"", "c\r\n"},
    });
}

TEST(SeBlock, FalseBlockSkipsNestedBlocksWithTheirOwnElseAndEnd) {
    constexpr std::string_view nested =
        "se a = 1\n"
        "  se a = 2\n"
        "    escreve \"x1\"\n"
        "  sen\xE3o\n"
        "    escreve \"x2\"\n"
        "  fim se\n"
        "  escreve \"x3\"\n"
        "sen\xE3o\n"
        "  escreve \"else\"\n"
        "fim se\n"
        "escreve \"fim\"";
    std::string withElse = "seja a 2\n" + std::string(nested);
    expectOutputs({
        {withElse, "else\r\nfim\r\n"},
        {"se 1 = 2\nse 1 = 1\nescreve \"x\"\nsenao\nescreve \"y\"\nfim se\nfim se\nescreve \"fim\"", "fim\r\n"},
        // A SE line with an inline command opens no block.
        {"se 1 = 2\nse 1 = 1 escreve \"x\"\nescreve \"in\"\nfim se\nescreve \"out\"", "out\r\n"},
    });
}

TEST(SeBlock, FalseBlockWithoutItsEndEndsTheRunNormally) {
    expectOutputs({
        {"escreve \"a\"\nse 1 = 2", "a\r\n"},
        {"se 1 = 2\nescreve \"a\"\nescreve \"b\"", ""},
    });
}

TEST(SeInline, RunsTheCommandOnlyWhenTrue) {
    expectOutputs({
        {"se 1 = 1 escreve \"a\"\nse 1 = 2 escreve \"b\"", "a\r\n"},
        {"se 1 = 1 se 2 = 2 escreve \"a\"", "a\r\n"},
        // A false condition does not even read its command.
        {"se 1 = 2 comando qualquer", ""},
        // SENÃO typed with a small ã is not refused: it runs and skips to FIM SE.
        {"se 1 = 1 sen\xE3o\nescreve \"x\"\nfim se\nescreve \"y\"", "y\r\n"},
    });
}

TEST(SeInline, BlockWordsAndFailingCommandsFail) {
    expectFailures({
        {"seja a 1\nse a = 1 repete i 3", 2},
        {"se 1 = 1 enquanto 1 = 1", 1},
        {"se 1 = 1 fim se", 1},
        {"se 1 = 1 senao", 1},
        {"se 1 = 1 SEN\xC3O", 1},
        {"se 1 = 1 seja", 1},
        {"se 1 = 1 soma x", 1},
    });
}

TEST(SeInline, RefusedBlockWordFailsWithoutAMessage) {
    ScriptRun r;
    r.setKeys("{Enter}");
    ScriptResult res = r.runAndReport("seja a 1\nse a = 1 fim se");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 2);
    EXPECT_EQ(r.spoken(),
              (std::vector<std::string>{"Erro de execução na linha ", "2",
                                        "O comando FIM falhou: um bloco não pode começar nem terminar dentro de outro comando",
                                        "Tecle Enter para continuar."}));
}

TEST(SeInline, CallReturnsToTheLineAfterTheSe) {
    constexpr std::string_view menu =
        "se n = 1 chama @menuevento\n"
        "escreve \"depois\"\n"
        "termina\n"
        "@menuevento\n"
        "escreve \"menu\"\n"
        "retorna";
    std::string one = "seja n 1\n" + std::string(menu), two = "seja n 2\n" + std::string(menu);
    expectOutputs({{one, "menu\r\ndepois\r\n"}, {two, "depois\r\n"}});
}

TEST(Enquanto, LoopsWhileTheConditionHolds) {
    expectOutputs({
        {"seja i 0\nenquanto i < 3\nseja i (i+1)\nescreve i\nfim enquanto\nescreve \"fim\"", "1\r\n2\r\n3\r\nfim\r\n"},
        {"enquanto 1 = 2\nescreve \"x\"\nFIM   ENQUANTO\nescreve \"fim\"", "fim\r\n"},
        {"seja i 0\n  Enquanto i < 2 texto ignorado\nseja i (i+1)\nescreve i\n  fim Enquanto", "1\r\n2\r\n"},
        // No FIM ENQUANTO after a false condition: the run ends normally.
        {"enquanto 1 = 2\nescreve \"x\"", ""},
    });
}

TEST(NestedBlocks, EachEndBelongsToItsOwnBlock) {
    expectOutputs({
        // ENQUANTO in ENQUANTO: the outer FIM ENQUANTO goes back to the outer test.
        {"seja i 0\n"
         "enquanto i < 2\n"
         "  seja i (i+1)\n"
         "  seja j 0\n"
         "  enquanto j < 2\n"
         "    seja j (j+1)\n"
         "    escreve i j\n"
         "  fim enquanto\n"
         "  escreve \"-\"\n"
         "fim enquanto\n"
         "escreve \"fim\"",
         "11\r\n12\r\n-\r\n21\r\n22\r\n-\r\nfim\r\n"},
        // A false outer test skips over the inner loop to its own end.
        {"enquanto 1 = 2\n"
         "  enquanto 1 = 2\n"
         "    escreve \"x\"\n"
         "  fim enquanto\n"
         "  escreve \"y\"\n"
         "fim enquanto\n"
         "escreve \"fim\"",
         "fim\r\n"},
        // REPETE in REPETE: each FIM REPETE makes the next pass of its own loop.
        {"repete i 2\n"
         "  repete j 3\n"
         "    escreve i j\n"
         "  fim repete\n"
         "  escreve \"-\" j\n"
         "fim repete\n"
         "escreve \"fim\" i",
         "11\r\n12\r\n13\r\n-4\r\n21\r\n22\r\n23\r\n-4\r\nfim3\r\n"},
        // An outer loop that makes no pass skips the inner one whole.
        {"repete i 0\n"
         "  repete j 2\n"
         "    escreve j\n"
         "  fim repete\n"
         "  escreve \"y\"\n"
         "fim repete\n"
         "escreve \"fim\"",
         "fim\r\n"},
        // ENQUANTO in REPETE, and REPETE in ENQUANTO.
        {"repete i 2\n"
         "  seja j 0\n"
         "  enquanto j < i\n"
         "    seja j (j+1)\n"
         "    escreve i j\n"
         "  fim enquanto\n"
         "fim repete\n"
         "escreve \"fim\"",
         "11\r\n21\r\n22\r\nfim\r\n"},
        {"seja i 0\n"
         "enquanto i < 2\n"
         "  seja i (i+1)\n"
         "  repete j i\n"
         "    escreve i j\n"
         "  fim repete\n"
         "fim enquanto\n"
         "escreve \"fim\"",
         "11\r\n21\r\n22\r\nfim\r\n"},
        // Three levels, the innermost making no pass on the first outer pass.
        {"repete i 2\n"
         "  repete j 2\n"
         "    repete k (i-1)\n"
         "      escreve i j k\n"
         "    fim repete\n"
         "  fim repete\n"
         "fim repete",
         "211\r\n221\r\n"},
        // A DESVIA out of an inner loop lands in the outer loop, which goes on.
        {"repete i 2\n"
         "  enquanto 1 = 1\n"
         "    escreve \"in\" i\n"
         "    desvia @fora\n"
         "  fim enquanto\n"
         "@fora\n"
         "  escreve \"out\" i\n"
         "fim repete\n"
         "escreve \"fim\"",
         "in1\r\nout1\r\nin2\r\nout2\r\nfim\r\n"},
        // Out of both loops at once.
        {"repete i 3\n"
         "  repete j 3\n"
         "    se j = 2 desvia @fora\n"
         "    escreve i j\n"
         "  fim repete\n"
         "fim repete\n"
         "@fora\n"
         "escreve \"fim\" i j",
         "11\r\nfim12\r\n"},
    });
}

TEST(NestedBlocks, SeInSenaoInSe) {
    constexpr std::string_view blocks =
        "se a = 1\n"
        "  escreve \"a1\"\n"
        "sen\xE3o\n"
        "  se b = 1\n"
        "    escreve \"b1\"\n"
        "  sen\xE3o\n"
        "    se b = 2 escreve \"b2\"\n"
        "    escreve \"b0\"\n"
        "  fim se\n"
        "  escreve \"depois b\"\n"
        "fim se\n"
        "escreve \"fim\"";
    auto with = [&](std::string_view values) { return std::string(values) + std::string(blocks); };
    std::string a1 = with("seja a 1\nseja b 1\n"), b1 = with("seja a 0\nseja b 1\n"),
                b2 = with("seja a 0\nseja b 2\n");
    expectOutputs({
        // The outer SENÃO skips to the outer FIM SE, over the inner block.
        {a1, "a1\r\nfim\r\n"},
        // The inner SENÃO skips to the inner FIM SE, and the outer else part goes on.
        {b1, "b1\r\ndepois b\r\nfim\r\n"},
        // A SE with an inline command opens no block.
        {b2, "b2\r\nb0\r\ndepois b\r\nfim\r\n"},
        // Blocks in the true part of a loop's body, loops in an else part.
        {"repete i 2\n"
         "  se i = 1\n"
         "    escreve \"um\"\n"
         "  sen\xE3o\n"
         "    repete j 2\n"
         "      se j = 2\n"
         "        escreve \"dois\" j\n"
         "      fim se\n"
         "    fim repete\n"
         "  fim se\n"
         "fim repete",
         "um\r\ndois2\r\n"},
    });
}

TEST(NestedBlocks, ASeLineOpensABlockOnlyWhenItsConditionReadsWhenSkipped) {
    // SE "a" EM [L] is a well-formed condition only once the list exists: before, it opens no
    // block, and the else part ends at the first FIM SE; after, at the second. The SENÃO
    // line's skip is taken anew on each pass. (The scan reads the condition upper-cased, so
    // the list's name is in capitals.)
    expectOutputs({
        {"repete i 2\n"
         "  se 1 = 1\n"
         "    escreve \"p\" i\n"
         "  sen\xE3o\n"
         "    se \"a\" em [L]\n"
         "    fim se\n"
         "    escreve \"meio\" i\n"
         "  fim se\n"
         "  se i = 1 lista [L] cria\n"
         "fim repete",
         "p1\r\nmeio1\r\np2\r\n"},
    });
}

TEST(Enquanto, Failures) {
    expectFailures({
        {"enquanto x", 1},
        {"enquanto", 1},
        {"escreve \"a\"\nfim enquanto", 2},
        // A line "enquanto" without a blank has no first word and opens nothing.
        {"desvia @a\nenquanto\n@a\nfim enquanto", 4},
    });
}

TEST(Repete, CountsFromOneToTheLimit) {
    expectOutputs({
        {"repete i 3\nescreve i\nfim repete\nescreve \"depois\" i", "1\r\n2\r\n3\r\ndepois4\r\n"},
        {"repete i 0\nescreve i\nfim repete\nescreve \"depois\" i", "depois1\r\n"},
        {"repete i -2\nescreve i\nFim   Repete\nescreve \"depois\" i", "depois1\r\n"},
        // The limit is read again at every pass.
        {"seja n 5\nrepete i n\nescreve i\nseja n 2\nfim repete", "1\r\n2\r\n"},
        // The body may change the counter.
        {"repete i 6\nescreve i\nseja i (i+1)\nfim repete\nescreve i", "1\r\n3\r\n5\r\n7\r\n"},
        // Text after the limit is ignored.
        {"repete $k 2 vezes\nescreve $k\nfim repete", "1\r\n2\r\n"},
        // No FIM REPETE after an empty loop: the run ends normally.
        {"repete i 0\nescreve i", ""},
    });
}

TEST(Repete, Failures) {
    expectFailures({
        {"repete", 1},
        {"repete i", 1},
        {"repete 5 3", 1},
        {"repete i \"abc\"", 1},
        {"repete i @", 1},
        {"fim repete", 1},
        // The counter no longer converts: the loop's REPETE line is where the run stops.
        {"repete i 3\nseja i \"x\"\nfim repete", 1},
    });
}

TEST(Fim, NeedsAWordAndIgnoresOtherWords) {
    expectOutputs({
        {"fim qualquer\nescreve \"a\"", "a\r\n"},
        {"fim se\nescreve \"a\"", "a\r\n"},
    });
    expectFailures({{"escreve \"a\"\nfim", 2}});
}

TEST(Desvia, JumpsToTheLineAfterTheLabel) {
    expectOutputs({
        {"desvia @main\nescreve \"x\"\n@main\nescreve \"y\"", "y\r\n"},
        {"desvia @MAIN\nescreve \"x\"\n@Main\nescreve \"y\"", "y\r\n"},
        {"seja r \"main\"\ndesvia r\nescreve \"x\"\n@main\nescreve \"y\"", "y\r\n"},
        {"desvia (1+1)\nescreve \"x\"\n@2\nescreve \"y\"", "y\r\n"},
        // A backward jump makes a loop.
        {"seja i 0\n@volta\nseja i (i+1)\nescreve i\nse i < 3 desvia @volta", "1\r\n2\r\n3\r\n"},
        // When two lines carry the label, the first wins.
        {"desvia @dup\n@dup\nescreve \"1\"\ntermina\n@dup\nescreve \"2\"", "1\r\n"},
        // A label on the last line ends the run normally.
        {"desvia @fim\nescreve \"x\"\n@fim", ""},
    });
}

TEST(Desvia, Failures) {
    expectFailures({
        {"desvia @ main\n@main", 1},      // a blank after "@"
        {"desvia @ma in\n@ma in", 1},
        {"desvia", 1},
        {"desvia @nada", 1},
        {"seja r \"main\"\ndesvia r x\n@main", 2},  // text after the value
        {"desvia @main\n  @main", 1},     // blanks before "@": the label is never found
        {"desvia @main\n@main ", 1},      // a trailing blank belongs to the label
    });
}

TEST(Chama, CallsNestAndReturnAfterTheCallingLine) {
    expectOutputs({
        {"chama @a\nescreve \"fim\"\ntermina\n"
         "@a\nescreve \"a1\"\nchama @b\nescreve \"a2\"\nretorna\n"
         "@b\nescreve \"b\"\nretorna",
         "a1\r\nb\r\na2\r\nfim\r\n"},
        {"seja r \"sub\"\nchama r\nescreve \"fim\"\ntermina\n@sub\nescreve \"sub\"\nretorna", "sub\r\nfim\r\n"},
    });
    // Twenty pending calls are allowed.
    expectVars({{"seja n 0\nchama @rec\ntermina\n@rec\nseja n (n+1)\nse n < 20 chama @rec\nretorna", "n", "20"}});
}

TEST(Chama, TheTwentyFirstPendingCallFails) {
    ScriptRun r;
    ScriptResult res = r.run("seja n 0\nchama @rec\ntermina\n@rec\nseja n (n+1)\nchama @rec");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 6);
    EXPECT_EQ(r.var("n"), "20");
    EXPECT_EQ(r.output(), "Muitas chamadas sem retorno\r\n");
    EXPECT_EQ(r.spoken(), (std::vector<std::string>{"Muitas chamadas sem retorno"}));
}

TEST(Chama, Failures) {
    expectFailures({
        {"chama @nada", 1},
        {"chama @ sub\n@sub", 1},
        {"chama", 1},
    });
}

TEST(Retorna, WithoutACallOrWithAnOperandFails) {
    ScriptRun r;
    ScriptResult res = r.run("escreve \"a\"\nretorna");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 2);
    EXPECT_EQ(r.output(), "a\r\nRetorno sem chamada\r\n");
    EXPECT_EQ(r.spoken(), (std::vector<std::string>{"a", "Retorno sem chamada"}));

    ScriptRun operand;
    ScriptResult res2 = operand.run("chama @s\n@s\nretorna x");
    EXPECT_EQ(res2.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res2.line, 3);
    EXPECT_EQ(operand.output(), "") << "no message for a surplus operand";
}

TEST(Termina, EndsTheRunOnItsLineWithOrWithoutTheClosingMessage) {
    struct Case {
        std::string_view script;
        bool closingMessage;
    };
    const Case cases[] = {
        {"escreve \"a\"\ntermina\nescreve \"b\"", true},
        {"escreve \"a\"\ntermina mudo\nescreve \"b\"", false},
        {"escreve \"a\"\nTERMINA Mudo\nescreve \"b\"", false},
        {"escreve \"a\"\ntermina outro\nescreve \"b\"", true},
        {"escreve \"a\"\ntermina mudo agora\nescreve \"b\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script));
        ScriptRun r;
        ScriptResult res = r.runAndReport(c.script);
        EXPECT_EQ(res.outcome, Outcome::NormalEnd);
        EXPECT_EQ(res.line, 2) << "the current line stays on TERMINA";
        EXPECT_EQ(r.output(), "a\r\n");
        std::vector<std::string> spoken{"a"};
        if (c.closingMessage) spoken.push_back("Fim do script");
        EXPECT_EQ(r.spoken(), spoken);
    }
}

}  // namespace
}  // namespace oralix::testing
