// The cause a run-time error report gives: the failing command and, where the command said
// why, the reason in the user's words; the command alone where it did not.
#include <gtest/gtest.h>

#include "tests/engine/script_cases.h"

namespace oralix::testing {
namespace {

// One expected failure: the script, the line its run-time error must name, and the exact cause
// text that error must carry.
struct CauseCase {
    std::string_view script;
    int line;
    std::string_view cause;  // Windows-1252
};

// Each case runs in a fresh interpreter, once with lines remembered and once read from their text,
// so the cause must come out the same whichever way the failing line was reached.
void expectCauses(std::initializer_list<CauseCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("script:\n") + std::string(c.script));
        inEachLineMemory([&](ScriptRun& r) {
            ScriptResult res = r.run(c.script);
            EXPECT_EQ(res.outcome, Outcome::RunTimeError);
            EXPECT_EQ(res.line, c.line);
            // The cause is compared byte for byte with the Windows-1252 text, so any change of
            // wording, accent or punctuation in a reason breaks the case.
            EXPECT_EQ(res.cause, c.cause);
        });
    }
}

// Each cause has the form of the command's name and then the reason after a colon, with the
// offending text quoted at the end where the command has it: the variable name, the leftover word,
// the list name.
TEST(RunErrorCause, VariablesValuesAndNumbers) {
    expectCauses({
        {"seja b", 1, "O comando SEJA falhou: falta o valor depois da vari\xE1vel"},
        {"seja $ 1", 1, "O comando SEJA falhou: falta o nome da vari\xE1vel depois de $"},
        {"seja xy 1", 1, "O comando SEJA falhou: vari\xE1vel inv\xE1lida: xy"},
        {"seja x 1 2", 1, "O comando SEJA falhou: texto a mais: 2"},
        {"seja x %", 1, "O comando SEJA falhou: valor inv\xE1lido: %"},
        {"soma x \"abc\"", 1, "O comando SOMA falhou: n\xE3o \xE9 um n\xFAmero inteiro: abc"},
        {"seja x \"abc\"\nsubtrai x 1", 2,
         "O comando SUBTRAI falhou: a vari\xE1vel n\xE3o guarda um n\xFAmero inteiro: abc"},
        {"seja n \"dez\"\nrepete i n\nfim repete", 2, "O comando REPETE falhou: n\xE3o \xE9 um n\xFAmero inteiro: dez"},
        {"checa", 1, "O comando CHECA falhou: falta a vari\xE1vel"},
        {"lista [nomes] tamanho t", 1, "O comando LISTA falhou: lista n\xE3o encontrada: nomes"},
    });
}

// In the loop case the first pass divides 5 by (2-1) and succeeds; on the second pass i is 2, so
// 2-2 is 0, and the remembered expression must give the same reason as a line read from text.
TEST(RunErrorCause, Arithmetic) {
    expectCauses({
        {"seja x 5\ndivide x 0", 2, "O comando DIVIDE falhou: divis\xE3o por zero"},
        {"seja x (1/0)", 1, "O comando SEJA falhou: divis\xE3o por zero"},
        // The second pass divides by zero: remembered, the expression runs compiled.
        {"repete i 2\nseja x (5/(2-i))\nfim repete", 2, "O comando SEJA falhou: divis\xE3o por zero"},
        {"escreve (2 */ 1)", 1, "O comando ESCREVE falhou: express\xE3o inv\xE1lida: (2 */ 1)"},
    });
}

// A label reached through a variable gets its @ added before the name in the reason, as the CHAMA
// case shows for the text held in r.
TEST(RunErrorCause, LabelsBlocksAndCalls) {
    expectCauses({
        {"desvia @nada", 1, "O comando DESVIA falhou: r\xF3tulo n\xE3o encontrado: @nada"},
        {"seja r \"longe\"\nchama r", 2, "O comando CHAMA falhou: r\xF3tulo n\xE3o encontrado: @longe"},
        {"desvia @ main\n@main", 1, "O comando DESVIA falhou: nome de r\xF3tulo com espa\xE7o: @ main"},
        {"escreve \"a\"\nfim enquanto", 2, "O comando FIM falhou: FIM ENQUANTO sem ENQUANTO antes"},
        {"fim", 1, "O comando FIM falhou: falta SE, ENQUANTO ou REPETE depois de FIM"},
        {"enquanto x", 1, "O comando ENQUANTO falhou: condi\xE7\xE3o inv\xE1lida: x"},
        {"se 1 = 1 repete i 3", 1,
         "O comando REPETE falhou: um bloco n\xE3o pode come\xE7" "ar nem terminar dentro de outro comando"},
        {"retorna", 1, "O comando RETORNA falhou: RETORNA sem CHAMA antes"},
        {"comando qualquer", 1, "O comando COMANDO falhou: comando desconhecido"},
    });
}

// Paths in the reasons keep their backslashes as written in the script; the escaped backslashes
// here are single ones in the script text.
TEST(RunErrorCause, FilesAndChannels) {
    expectCauses({
        {"abre #1 \"C:\\nao\\existe.txt\"", 1,
         "O comando ABRE falhou: arquivo n\xE3o encontrado ou ileg\xEDvel: C:\\nao\\existe.txt"},
        {"abre \"C:\\a.txt\"", 1, "O comando ABRE falhou: falta o canal, de #0 a #9"},
        {"escreve #3 \"x\"", 1, "O comando ESCREVE falhou: nenhum arquivo aberto no canal #3"},
        {"le #4 x", 1, "O comando LE falhou: nenhum arquivo aberto no canal #4"},
        {"tamarq \"C:\\nada.txt\" t", 1, "O comando TAMARQ falhou: arquivo n\xE3o encontrado ou ileg\xEDvel: C:\\nada.txt"},
        {"replica \"C:\\nada.txt\" \"C:\\copia.txt\"", 1,
         "O comando REPLICA falhou: arquivo n\xE3o encontrado ou ileg\xEDvel: C:\\nada.txt"},
    });
}

// When the failing command gives no reason, the cause is only the command's name followed by a
// full stop.
TEST(RunErrorCause, WithoutAReasonTheCommandIsNamed) {
    expectCauses({
        {"alarme 30000 10", 1, "O comando ALARME falhou."},
        // The condition a block scan reads is no failure: its reason does not reach a later line.
        {"se 1 = 2\nse (2 */ 1) = 1\nfim se\nalarme 30000 10", 4, "O comando ALARME falhou."},
    });
}

}  // namespace
}  // namespace oralix::testing
