// Command-line parsing, and the usage text. What is said here goes to the terminal as UTF-8.
#include "app/options.h"

#include <string_view>

namespace oralix {

// Walks argv once from index 1. Each flag sets its own field in o. A failure leaves with nullopt
// and a message in error. The checks on the whole set of options run only after the loop.
std::optional<Options> parseOptions(int argc, char** argv, bool takesScript, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // value takes the next argument as the option's value and moves i past it. A flag given
        // last on the line has no value and fails. A repeated flag keeps its last value.
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc) {
                error = "a opção " + std::string(a) + " precisa de um valor";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Only before the first positional argument does --help ask for the usage text; after
            // one, it is kept as one more positional.
            if (o.positional.empty()) o.help = true;
            else o.positional.emplace_back(a);
        } else if (a == "--window") o.frontEnd = Options::FrontEnd::Window;
        else if (a == "--terminal") o.frontEnd = Options::FrontEnd::Terminal;
        else if (a == "--headless") o.frontEnd = Options::FrontEnd::Headless;
        else if (a == "--keys") {
            if (!value(o.keys)) return std::nullopt;
        } else if (a == "--keys-file") {
            if (!value(o.keysFile)) return std::nullopt;
        } else if (a == "--audio") {
            if (!value(o.audio)) return std::nullopt;
        } else if (a == "--speech-log") {
            if (!value(o.speechLog)) return std::nullopt;
        } else if (a == "--screen-dump") {
            if (!value(o.screenDump)) return std::nullopt;
        } else if (a == "--") {
            // After "--", every remaining argument is positional, even one starting with '-'.
            for (++i; i < argc; ++i) o.positional.emplace_back(argv[i]);
        } else if (a.size() > 1 && a[0] == '-' && o.positional.empty()) {
            error = "opção desconhecida: " + std::string(a);
            return std::nullopt;
        } else {
            o.positional.emplace_back(a);
            // With a script, everything after the script file belongs to it unread: "prog s.txt
            // --window" passes "--window" to the script.
            if (takesScript) {
                for (++i; i < argc; ++i) o.positional.emplace_back(argv[i]);
            }
        }
    }
    // Help skips the remaining checks, so "--help --keys a --keys-file b" still returns options.
    if (o.help) return o;
    if (o.keys && o.keysFile) {
        error = "--keys e --keys-file não podem ser usadas juntas";
        return std::nullopt;
    }
    // With a script, positional[0] is the script file. Without one, any positional is reported as
    // unexpected.
    if (takesScript && o.positional.empty()) {
        error = "falta o arquivo do script";
        return std::nullopt;
    }
    if (!takesScript && !o.positional.empty()) {
        error = "argumento inesperado: " + o.positional.front();
        return std::nullopt;
    }
    return o;
}

std::string usage(const std::string& program, bool takesScript) {
    std::string u = "Uso: " + program + " [OPÇÕES]" + (takesScript ? " ARQUIVO [ARGUMENTOS...]" : "") + "\n";
    if (takesScript)
        u += "Executa o script ARQUIVO (texto Windows-1252 ou UTF-8, até 5000 linhas); os ARGUMENTOS\n"
             "seguem para o script.\n";
    else
        u += "Atribui arquivos de som aos eventos sonoros e salva ou carrega esquemas de som.\n";
    // Both programs share this option list and the exit statuses. Only the first line and the
    // description depend on takesScript.
    u += "\nOpções:\n"
         "  --window             mostra o console numa janela\n"
         "  --terminal           mostra o console no terminal\n"
         "  --headless           sem tela: o que é escrito vai para a saída padrão\n"
         "                       (sem escolha: a janela quando há tela gráfica, senão o\n"
         "                       terminal, senão sem tela)\n"
         "  --keys TEXTO         teclas para o modo sem tela: letras digitam a si mesmas;\n"
         "                       {Enter} {Esc} {Tab} {Up} {F1} {Ctrl+X} {wait MS} {{ ...\n"
         "  --keys-file ARQUIVO  as mesmas teclas, lidas de um arquivo\n"
         "  --audio ARQUIVO.wav  grava todo o som num arquivo WAVE em vez de tocá-lo\n"
         "  --audio none         não toca som nenhum\n"
         "  --speech-log ARQUIVO uma linha UTF-8 para cada fala do programa\n"
         "  --screen-dump ARQUIVO ao terminar, grava as 25 linhas da tela (UTF-8)\n"
         "  --help, -h           mostra este texto e termina\n"
         "\nEstado de saída: 0 fim normal; 1 erro de execução; 2 erro na linha de comando ou ao\n"
         "carregar; 3 console fechado (ou as teclas de --keys acabaram); 4 a voz não pôde iniciar.\n"
         "ORALIX_HOME, quando definida, é a pasta de toda a configuração do usuário.\n";
    return u;
}

}  // namespace oralix
