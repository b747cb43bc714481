// The command table in its fixed order, and the hashed lookup over it (first entry wins).
#include "engine/command_table.h"

#include <array>
#include <cstdint>

#include "engine/commands.h"
#include "engine/process_commands.h"

namespace oralix {

namespace {

// Entries whose handler is nullptr belong to command families that are not built yet.
constexpr CommandEntry kTable[] = {
    {{"MIDI"}, nullptr, 0},
    {{"DEBUG"}, cmdDebug, 0},
    {{"SEJA"}, cmdSeja, 0},
    {{"TELA"}, cmdTela, 0},
    {{"COR"}, cmdCor, 0},
    {{"FUNDO"}, cmdFundo, 0},
    {{"ABRE"}, nullptr, 0},
    {{"FECHA"}, nullptr, 0},
    {{"INTERNET"}, nullptr, 0},
    {{"CONECTA"}, nullptr, 0},
    {{"ATIVASSL"}, nullptr, 0},
    {{"SERVE"}, nullptr, 0},
    {{"OBSERVA"}, nullptr, 0},
    {{"ESCREVE"}, cmdEscreve, 0},
    {{"BIPA"}, nullptr, 0},
    {{"SOMA"}, nullptr, 0},
    {{"SUBTRAI"}, nullptr, 1},
    {{"MULTIPLICA"}, nullptr, 2},
    {{"DIVIDE"}, nullptr, 3},
    {{"CONCATENA"}, nullptr, 0},
    {{"COPIA"}, nullptr, 0},
    {{"SOLETRA"}, nullptr, 0},
    {{"LISTA"}, nullptr, 0},
    {{"FALAHORA"}, nullptr, 0},
    {{"TITULO", "T\xCDTULO"}, cmdTitulo, 0},
    {{"DELETA"}, nullptr, 0},
    {{"SUBSTITUI"}, nullptr, 0},
    {{"TOCA"}, cmdToca, 0},
    {{"FALA"}, nullptr, 0},
    {{"MCI"}, cmdMci, 0},
    {{"L\xCA", "LE"}, nullptr, 0},
    {{"CHECA"}, nullptr, 0},
    {{"REMOVE"}, nullptr, 0},
    {{"RENOMEIA"}, nullptr, 0},
    {{"REPLICA"}, nullptr, 0},
    {{"CMD"}, cmdCmd, 0},
    {{"ESPERA"}, cmdEspera, 0},
    {{"ENVIACMD"}, cmdEnviacmd, 0},
    {{"DIGITA"}, nullptr, 0},
    {{"ACIONA"}, nullptr, 0},
    {{"CLICA"}, nullptr, 0},
    {{"CAPTURA"}, nullptr, 0},
    {{"TRANSFERE"}, nullptr, 0},
    {{"JANELA"}, nullptr, 0},
    {{"DESVIA"}, cmdDesvia, 0},
    {{"SE"}, cmdSe, 0},
    {{"SENAO", "SEN\xC3O"}, cmdSenao, 0},
    {{"ENQUANTO"}, cmdEnquanto, 0},
    {{"REPETE"}, cmdRepete, 0},
    {{"FIM"}, cmdFim, 0},
    {{"EXECUTA"}, cmdExecuta, 0},
    {{"EXISTEPROG"}, cmdExisteprog, 0},
    {{"ALARME"}, cmdAlarme, 0},
    {{"GRAVABYTES"}, nullptr, 0},
    {{"ESCREVEBYTE"}, nullptr, 0},
    {{"LEBYTE"}, nullptr, 0},
    {{"LIMPABYTES"}, nullptr, 0},
    {{"FECHABIN"}, nullptr, 0},
    {{"CRIABIN"}, nullptr, 0},
    {{"TAMARQ"}, nullptr, 0},
    {{"HTAMARQ"}, nullptr, 0},
    {{"DIR"}, nullptr, 0},
    {{"BUSCA"}, nullptr, 0},
    {{"TERMINA"}, cmdTermina, 0},
    {{"CHAMA"}, cmdChama, 0},
    {{"RETORNA"}, cmdRetorna, 0},
    {{"RANDOMIZA"}, nullptr, 0},
    {{"IP"}, nullptr, 0},
    {{"MSAA"}, nullptr, 0},
    {{"MENU"}, nullptr, 0},
    {{"IMAGEM"}, nullptr, 0},
    {{"SENSOR"}, nullptr, 0},
    {{"ANSIPARAUTF8"}, nullptr, 0},
    {{"UTF8PARAANSI"}, nullptr, 0},
    {{"HTTP"}, nullptr, 0},
    {{"TRAZDAREDE"}, nullptr, 0},
    {{"HANDLE"}, nullptr, 0},
    {{"MENSAGEM"}, cmdMensagem, 0},
    {{"CODBASE64"}, nullptr, 0},
    {{"REMOVEQUOTED"}, nullptr, 0},
    {{"ADQUOTED"}, nullptr, 0},
    {{"CODARQBASE64"}, nullptr, 0},
    {{"DECODARQBASE64"}, nullptr, 0},
    {{"DECODBASE64"}, nullptr, 0},
};
static_assert(std::size(kTable) == 84);

uint32_t hashWord(std::string_view w) {
    uint32_t h = 2166136261u;
    for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Open addressing over a power-of-two table, filled in table order so the first entry wins.
class WordIndex {
public:
    WordIndex() {
        for (const auto& e : kTable)
            for (auto w : e.words)
                if (!w.empty()) insert(w, &e);
    }
    const CommandEntry* find(std::string_view w) const {
        for (uint32_t i = hashWord(w) & kMask;; i = (i + 1) & kMask) {
            const Slot& s = slots_[i];
            if (!s.entry) return nullptr;
            if (s.word == w) return s.entry;
        }
    }

private:
    static constexpr uint32_t kSize = 256, kMask = kSize - 1;
    struct Slot {
        std::string_view word;
        const CommandEntry* entry = nullptr;
    };
    void insert(std::string_view w, const CommandEntry* e) {
        uint32_t i = hashWord(w) & kMask;
        while (slots_[i].entry) {
            if (slots_[i].word == w) return;
            i = (i + 1) & kMask;
        }
        slots_[i] = {w, e};
    }
    std::array<Slot, kSize> slots_{};
};

}  // namespace

const CommandEntry* findCommand(std::string_view upperWord) {
    static const WordIndex index;
    const CommandEntry* e = index.find(upperWord);
    return (e && e->handler) ? e : nullptr;
}

bool isBlockWord(std::string_view w) {
    return w == "REPETE" || w == "ENQUANTO" || w == "SENAO" || w == "SEN\xC3O" || w == "FIM";
}

}  // namespace oralix
