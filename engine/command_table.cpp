// The command table in its fixed order, and the hashed lookup over it (first entry wins).
#include "engine/command_table.h"

#include <array>
#include <cstdint>

#include "engine/arithmetic_commands.h"
#include "engine/assign_command.h"
#include "engine/automation_commands.h"
#include "engine/base64_commands.h"
#include "engine/binary_buffer_commands.h"
#include "engine/clipboard_commands.h"
#include "engine/control_flow.h"
#include "engine/dispatcher.h"
#include "engine/download_command.h"
#include "engine/file_commands.h"
#include "engine/image_command.h"
#include "engine/input_commands.h"
#include "engine/list_commands.h"
#include "engine/menu_commands.h"
#include "engine/midi_command.h"
#include "engine/msaa_commands.h"
#include "engine/network_commands.h"
#include "engine/output_commands.h"
#include "engine/process_commands.h"
#include "engine/screen_commands.h"
#include "engine/sensor_command.h"
#include "engine/sound_commands.h"
#include "engine/string_commands.h"
#include "engine/window_commands.h"

namespace oralix {

namespace {

// Entries whose handler is nullptr belong to command families that are not built yet.
constexpr CommandEntry kTable[] = {
    {{"MIDI"}, cmdMidi, 0},
    {{"DEBUG"}, cmdDebug, 0},
    {{"SEJA"}, cmdSeja, 0},
    {{"TELA"}, cmdTela, 0},
    {{"COR"}, cmdCor, 0},
    {{"FUNDO"}, cmdFundo, 0},
    {{"ABRE"}, cmdAbre, 0},
    {{"FECHA"}, cmdFecha, 0},
    {{"INTERNET"}, cmdInternet, 0},
    {{"CONECTA"}, cmdConecta, 0},
    {{"ATIVASSL"}, cmdAtivassl, 0},
    {{"SERVE"}, cmdServe, 0},
    {{"OBSERVA"}, cmdObserva, 0},
    {{"ESCREVE"}, cmdEscreve, 0},
    {{"BIPA"}, cmdBipa, 0},
    {{"SOMA"}, cmdArithmetic, 0},
    {{"SUBTRAI"}, cmdArithmetic, 1},
    {{"MULTIPLICA"}, cmdArithmetic, 2},
    {{"DIVIDE"}, cmdArithmetic, 3},
    {{"CONCATENA"}, cmdConcatena, 0},
    {{"COPIA"}, cmdCopia, 0},
    {{"SOLETRA"}, cmdSoletra, 0},
    {{"LISTA"}, cmdLista, 0},
    {{"FALAHORA"}, cmdFalahora, 0},
    {{"TITULO", "T\xCDTULO"}, cmdTitulo, 0},
    {{"DELETA"}, cmdDeleta, 0},
    {{"SUBSTITUI"}, cmdSubstitui, 0},
    {{"TOCA"}, cmdToca, 0},
    {{"FALA"}, cmdFala, 0},
    {{"MCI"}, cmdMci, 0},
    {{"L\xCA", "LE"}, cmdLe, 0},
    {{"CHECA"}, cmdCheca, 0},
    {{"REMOVE"}, cmdRemove, 0},
    {{"RENOMEIA"}, cmdRenomeia, 0},
    {{"REPLICA"}, cmdReplica, 0},
    {{"CMD"}, cmdCmd, 0},
    {{"ESPERA"}, cmdEspera, 0},
    {{"ENVIACMD"}, cmdEnviacmd, 0},
    {{"DIGITA"}, cmdDigita, 0},
    {{"ACIONA"}, cmdAciona, 0},
    {{"CLICA"}, cmdClica, 0},
    {{"CAPTURA"}, cmdCaptura, 0},
    {{"TRANSFERE"}, cmdTransfere, 0},
    {{"JANELA"}, cmdJanela, 0},
    {{"DESVIA"}, cmdDesvia, 0},
    {{"SE"}, cmdSe, 0},
    {{"SENAO", "SEN\xC3O"}, cmdSenao, 0},
    {{"ENQUANTO"}, cmdEnquanto, 0},
    {{"REPETE"}, cmdRepete, 0},
    {{"FIM"}, cmdFim, 0},
    {{"EXECUTA"}, cmdExecuta, 0},
    {{"EXISTEPROG"}, cmdExisteprog, 0},
    {{"ALARME"}, cmdAlarme, 0},
    {{"GRAVABYTES"}, cmdGravabytes, 0},
    {{"ESCREVEBYTE"}, cmdEscrevebyte, 0},
    {{"LEBYTE"}, cmdLebyte, 0},
    {{"LIMPABYTES"}, cmdLimpabytes, 0},
    {{"FECHABIN"}, cmdFechabin, 0},
    {{"CRIABIN"}, cmdCriabin, 0},
    {{"TAMARQ"}, cmdTamarq, 0},
    {{"HTAMARQ"}, cmdHtamarq, 0},
    {{"DIR"}, cmdDir, 0},
    {{"BUSCA"}, cmdBusca, 0},
    {{"TERMINA"}, cmdTermina, 0},
    {{"CHAMA"}, cmdChama, 0},
    {{"RETORNA"}, cmdRetorna, 0},
    {{"RANDOMIZA"}, cmdRandomiza, 0},
    {{"IP"}, cmdIp, 0},
    {{"MSAA"}, cmdMsaa, 0},
    {{"MENU"}, cmdMenu, 0},
    {{"IMAGEM"}, cmdImagem, 0},
    {{"SENSOR"}, cmdSensor, 0},
    {{"ANSIPARAUTF8"}, cmdAnsiParaUtf8, 0},
    {{"UTF8PARAANSI"}, cmdUtf8ParaAnsi, 0},
    {{"HTTP"}, cmdHttp, 0},
    {{"TRAZDAREDE"}, cmdTrazDaRede, 0},
    {{"HANDLE"}, cmdHandle, 0},
    {{"MENSAGEM"}, cmdMensagem, 0},
    {{"CODBASE64"}, cmdCodbase64, 0},
    {{"REMOVEQUOTED"}, cmdRemoveQuoted, 0},
    {{"ADQUOTED"}, cmdAdQuoted, 0},
    {{"CODARQBASE64"}, cmdCodarqbase64, 0},
    {{"DECODARQBASE64"}, cmdDecodarqbase64, 0},
    {{"DECODBASE64"}, cmdDecodbase64, 0},
};
// Fixes the entry count at compile time. Three entries carry two words, so the index holds at most
// 87 words, well under its 256 slots; at least one slot always stays empty, and that is what lets
// every probe loop end.
static_assert(std::size(kTable) == 84);

// Hashes the word byte by byte: each byte, taken as unsigned, is xored in and the result
// multiplied, wrapping modulo 2^32 in uint32_t. Only the low 8 bits choose the starting slot.
uint32_t hashWord(std::string_view w) {
    uint32_t h = 2166136261u;
    for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Open addressing over a power-of-two table, filled in table order so the first entry wins.
class WordIndex {
public:
    // Inserts every non-empty word in table order. An entry with one word leaves its second word
    // empty, and that word is skipped.
    WordIndex() {
        for (const auto& e : kTable)
            for (auto w : e.words)
                if (!w.empty()) insert(w, &e);
    }
    // Follows the same probe path that insert used, so the first empty slot proves the word is
    // absent. Nothing is ever removed, so the path never has gaps, and the loop ends because empty
    // slots remain.
    const CommandEntry* find(std::string_view w) const {
        // The mask wraps the probe around the table: from slot 255 the next slot is (255 + 1) &
        // 255 = 0.
        for (uint32_t i = hashWord(w) & kMask;; i = (i + 1) & kMask) {
            const Slot& s = slots_[i];
            if (!s.entry) return nullptr;
            if (s.word == w) return s.entry;
        }
    }

private:
    // kSize must stay a power of two, so that masking with kMask gives the same result as taking
    // the remainder.
    static constexpr uint32_t kSize = 256, kMask = kSize - 1;
    struct Slot {
        std::string_view word;
        const CommandEntry* entry = nullptr;
    };
    // A word that is already present keeps the entry that came first in the table; a later
    // duplicate is dropped here.
    void insert(std::string_view w, const CommandEntry* e) {
        uint32_t i = hashWord(w) & kMask;
        while (slots_[i].entry) {
            if (slots_[i].word == w) return;
            i = (i + 1) & kMask;
        }
        slots_[i] = {w, e};
    }
    // Value-initialised, so every slot starts with a null entry, which is how a slot marks itself
    // empty.
    std::array<Slot, kSize> slots_{};
};

}  // namespace

// The index is built once, on the first call. Matching compares the exact bytes, so a word not yet
// upper-cased finds nothing.
const CommandEntry* findCommand(std::string_view upperWord) {
    static const WordIndex index;
    const CommandEntry* e = index.find(upperWord);
    // An entry that is found but has no handler is reported as unknown, the same as a word that is
    // missing.
    return (e && e->handler) ? e : nullptr;
}

// Both spellings of SENAO are listed, matching the two words of its table entry. The comparison is
// exact, so callers must pass the word already upper-cased.
bool isBlockWord(std::string_view w) {
    return w == "REPETE" || w == "ENQUANTO" || w == "SENAO" || w == "SEN\xC3O" || w == "FIM";
}

}  // namespace oralix
