// MENU: creates, fills, runs and removes the menu widget from scripts.
#include "engine/menu_commands.h"

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

// Removes the sub-command word from the front of `rest` when its first letters are that word
// in any case; no blank is needed after it.
bool takeWord(std::string_view& rest, std::string_view upperWord) {
    if (!startsWithUpper(rest, upperWord)) return false;
    rest.remove_prefix(upperWord.size());
    return true;
}

bool menuCria(Interpreter& in, std::string_view rest) {
    std::optional<int32_t> box[4];
    for (auto& n : box)
        if (!readIntegerValue(in, rest, n) || !n) return false;
    in.menu.menuCreate(*box[0], *box[1], *box[2], *box[3]);
    in.menuStartItem = 1;
    return trim(rest).empty();
}

bool menuAdiciona(Interpreter& in, std::string_view rest) {
    ScratchText text(in.scratch);
    if (!readValue(in, rest, *text)) return false;
    // Items belong to a menu: without one the script has gone wrong, and the run stops here.
    if (!in.menu.menuAdd(*text)) return false;
    return trim(rest).empty();
}

bool menuTermina(Interpreter& in, std::string_view rest) {
    in.menu.menuErase();
    in.menu.menuFree();
    return trim(rest).empty();
}

// The key that ended a run as scripts see it: the character itself, "#" and the code of a
// control character, "#0#" and the code of an extended key.
std::string keyText(unsigned char key, unsigned char code) {
    if (key >= 32) return std::string(1, static_cast<char>(key));
    if (key != 0) return "#" + decimal(key);
    return "#0#" + decimal(code);
}

bool menuExecuta(Interpreter& in, std::string_view rest) {
    int number = readVariable(in, rest);
    if (number < 0) return false;
    int key = readVariable(in, rest);
    if (key < 0) return false;
    int text = readVariable(in, rest);
    if (text < 0) return false;
    // Without a menu there is nothing to run, and no key could ever end it.
    if (!in.menu.exists()) return false;

    Menu::RunResult r;
    do {
        if (auto start = toInteger(trim(in.vars.text(number)))) in.menuStartItem = *start;
        if (in.menuStartItem <= 0) in.menuStartItem = 1;
        r = in.menu.menuRun(in.menuStartItem, true);
        // Extended keys other than F1-F12 (Left, Right, Ctrl+F1 ...) start the menu again at
        // the item the first variable names.
    } while (r.key == 0 && (r.code < 59 || r.code > 70));

    in.vars.setInteger(number, r.number);
    in.vars.setText(key, keyText(r.key, r.code));
    in.vars.setText(text, in.menu.menuItem(r.number).text);
    return trim(rest).empty();
}

}  // namespace

bool cmdMenu(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    if (takeWord(rest, "CRIA")) return menuCria(in, rest);
    if (takeWord(rest, "ADICIONA")) return menuAdiciona(in, rest);
    if (takeWord(rest, "TERMINA")) return menuTermina(in, rest);
    if (takeWord(rest, "EXECUTA")) return menuExecuta(in, rest);
    return false;
}

}  // namespace oralix
