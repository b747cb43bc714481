// JANELA finds the first window, topmost first, whose title matches a pattern with optional
// stars and closes, restores, maximises or minimises it; CAPTURA reads a window text (or has the
// focused field copied and reads the clipboard); HANDLE gives the console's own window.
#include "engine/window_commands.h"

#include <optional>
#include <vector>

#include "base/cp1252.h"
#include "base/text.h"
#include "engine/automation_commands.h"
#include "engine/clipboard_commands.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

constexpr size_t kMaxComparedTitle = 143;  // JANELA compares this much of each title
constexpr size_t kMaxCapturedTitle = 254;  // and of a captured field

// The command's word, up to the first blank, and the rest after it.
std::string_view takeWord(std::string_view& rest) {
    size_t blank = rest.find(' ');
    std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : trim(rest.substr(blank));
    return word;
}

std::optional<WindowAction> actionNamed(std::string_view upperWord) {
    if (upperWord == "FECHA") return WindowAction::Close;
    if (upperWord == "NORMAL") return WindowAction::Normal;
    if (upperWord == "MAXIMIZA") return WindowAction::Maximise;
    if (upperWord == "MINIMIZA") return WindowAction::Minimise;
    return std::nullopt;
}

// A pattern of JANELA, upper-cased: a leading star fixes the start of the title, a trailing star
// its end; without stars the text may stand anywhere. It views the pattern's text.
struct TitlePattern {
    std::string_view text;
    bool atStart = false, atEnd = false;

    bool matches(std::string_view title) const {
        if (!atStart && !atEnd) return title.find(text) != std::string_view::npos;
        if (atStart && !title.starts_with(text)) return false;
        return !atEnd || title.ends_with(text);
    }
};

TitlePattern titlePattern(std::string_view upper) {
    TitlePattern p{upper};
    if (!p.text.empty() && p.text.front() == '*') {
        p.atStart = true;
        p.text.remove_prefix(1);
    }
    if (!p.text.empty() && p.text.back() == '*') {
        p.atEnd = true;
        p.text.remove_suffix(1);
    }
    return p;
}

// A window title as the commands compare and store it: Windows-1252, at most `limit` bytes.
std::string windowText(std::string_view utf8, size_t limit) {
    std::string text = utf8ToCp1252(utf8);
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

void sayMissingDesktop(System& sys) {
    std::string why = sys.windows->missing();
    if (!why.empty()) sys.missing.sayOnce(why);
}

bool cmdJanela(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    std::string action = upperCase(takeWord(rest));
    in.run.statusCode = 0;
    std::string pattern;
    if (!readValue(in, rest, pattern)) return false;
    pattern = upperCase(pattern);
    TitlePattern wanted = titlePattern(pattern);
    std::vector<DesktopWindow> windows = sys.windows->topLevel();
    sayMissingDesktop(sys);
    for (const DesktopWindow& w : windows) {
        if ((!w.visible && !w.minimised) || w.title.empty()) continue;
        if (!wanted.matches(upperCase(windowText(w.title, kMaxComparedTitle)))) continue;
        std::optional<WindowAction> a = actionNamed(action);
        if (!a) return fail(sys, "a\xE7\xE3o de janela desconhecida: ", action);
        if (!sys.windows->act(w.id, *a)) return fail(sys, "o gerenciador de janelas n\xE3o recebeu o pedido");
        return true;
    }
    in.run.statusCode = 1;
    return true;
}

bool cmdCaptura(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    std::string word = upperCase(takeWord(rest));
    if (word.empty()) return false;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    std::string text;
    if (word == "T\xCDTULO" || word == "TITULO" || word == "ATIVA") {
        text = windowText(sys.windows->foregroundTitle().value_or(""), kMaxCapturedTitle);
    } else if (word == "FOCO") {
        text = windowText(sys.windows->ownFocusTitle(), kMaxCapturedTitle);
    } else if (word == "CAMPO") {
        copyFocusedLine(sys);
        text = clipboardText(sys, kMaxCapturedTitle);
    }
    sayMissingDesktop(sys);
    in.vars.setText(slot, text);
    return true;
}

bool cmdHandle(System& sys, std::string_view rest, int) {
    int slot = readVariable(sys.interp, rest);
    if (slot < 0) return false;
    sys.interp.vars.setText(slot, decimal(static_cast<int64_t>(sys.windows->ownWindow())));
    sayMissingDesktop(sys);
    return true;
}

}  // namespace oralix
