// LISTA: the 20 named lists of texts that scripts create, fill, read and remove.
#include "engine/list_commands.h"

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

// CRIA takes nothing after the name. A duplicate name or a full set of 20 lists is spoken and
// written to the user, and the command fails with no reason recorded by fail(), so the report
// names only the failing command.
bool listaCria(System& sys, std::string_view name, std::string_view rest) {
    if (!trim(rest).empty()) return false;
    Lists& lists = sys.interp.lists;
    // This check has to come before create(). create() only looks for a free slot, so without it a
    // second list of the same name would be added, and find() would only ever return the first
    // one.
    if (lists.find(name)) {
        sys.speech.speakWriteLine("A lista especificada j\xE1 existe");
        return false;
    }
    if (!lists.create(name)) {
        sys.speech.speakWriteLine("Muitas listas no programa (m\xE1ximo 20)");
        return false;
    }
    return true;
}

bool listaTamanho(Interpreter& in, Lists::List& list, std::string_view rest) {
    int v = readVariable(in, rest);
    if (v < 0) return false;
    in.vars.setInteger(v, static_cast<int64_t>(list.items.size()));
    return true;
}

bool listaItem(Interpreter& in, Lists::List& list, std::string_view rest) {
    std::optional<int32_t> index;
    // The index and the variable are both read before the bounds check. Indexes start at 0: for 3
    // items, ITEM 0 to ITEM 2 succeed, and 3 or -1 fails with no reason recorded.
    if (!readIntegerValue(in, rest, index) || !index) return false;
    int v = readVariable(in, rest);
    if (v < 0) return false;
    if (*index < 0 || static_cast<size_t>(*index) >= list.items.size()) return false;
    in.vars.setText(v, list.items[static_cast<size_t>(*index)]);
    return true;
}

bool listaAdiciona(Interpreter& in, Lists::List& list, std::string_view rest) {
    ScratchText text(in.scratch);
    if (!readValue(in, rest, *text)) return false;
    // Items go at the end, so indexes follow the order of ADICIONA calls. A DELETA moves each
    // later item down by one.
    list.items.push_back(*text);
    return true;
}

// Removes the first item equal to the value, letter case aside.
bool listaDeleta(Interpreter& in, Lists::List& list, std::string_view rest) {
    ScratchText text(in.scratch);
    if (!readValue(in, rest, *text)) return false;
    std::string wanted = upperCase(*text);
    // Only the first equal item goes, so of two "a" items one remains. When nothing matches, the
    // command fails with no reason recorded.
    for (auto it = list.items.begin(); it != list.items.end(); ++it)
        if (equalsUpper(*it, wanted)) {
            list.items.erase(it);
            return true;
        }
    return false;
}

}  // namespace

bool cmdLista(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    std::string_view name;
    if (!readBracketed(rest, name)) return fail(in, "falta o nome da lista entre [ e ]");
    rest = trimLeft(rest);
    // CRIA and APAGA are matched before the lookup because they handle a name that may not exist.
    // The other four subcommands fail with the not-found reason when the list is missing.
    if (takeWordUpper(rest, "CRIA")) return listaCria(sys, name, rest);
    constexpr std::string_view kNoList = "lista n\xE3o encontrada: ";
    if (takeWordUpper(rest, "APAGA")) {
        if (!trim(rest).empty()) return fail(in, kSurplusText, trim(rest));
        return in.lists.erase(name) || fail(in, kNoList, name);
    }
    Lists::List* list = in.lists.find(name);
    if (takeWordUpper(rest, "TAMANHO")) return list ? listaTamanho(in, *list, rest) : fail(in, kNoList, name);
    if (takeWordUpper(rest, "ITEM")) return list ? listaItem(in, *list, rest) : fail(in, kNoList, name);
    if (takeWordUpper(rest, "ADICIONA")) return list ? listaAdiciona(in, *list, rest) : fail(in, kNoList, name);
    if (takeWordUpper(rest, "DELETA")) return list ? listaDeleta(in, *list, rest) : fail(in, kNoList, name);
    return fail(in, "falta CRIA, APAGA, TAMANHO, ITEM, ADICIONA ou DELETA");
}

}  // namespace oralix
