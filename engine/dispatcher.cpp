// From a line of text to a command handler: comments, labels and empty lines, the command word,
// the trace, the table lookup; and the DEBUG command that switches the trace.
#include "engine/dispatcher.h"

#include "base/text.h"
#include "engine/command_table.h"
#include "engine/system.h"

namespace oralix {

bool Interpreter::executeLine(std::string_view text, bool refuseBlockWords) {
    std::string_view s = trim(text);
    if (s.empty() || s[0] == '*' || s[0] == '@') return true;
    // Only the blank separates the word: a tab belongs to it.
    size_t blank = s.find(' ');
    std::string_view word = s.substr(0, blank);
    std::string_view rest = blank == std::string_view::npos ? std::string_view() : s.substr(blank + 1);
    std::string& w = wordStorage_;
    w.assign(word);
    for (char& c : w) c = asciiUpperChar(c);
    run.commandWord = w;
    if (refuseBlockWords && isBlockWord(w)) return fail(*this, "um bloco n\xE3o pode come\xE7" "ar nem terminar dentro de outro comando");
    bool ok = dispatchCommand(w, rest);
    run.runError = !ok;
    return ok;
}

bool Interpreter::executeStoredLine(int n) {
    run.failure.clear();
    LineInfo& li = lineCache.info(n, program.generation());
    if (!li.dispatchKnown) {
        std::string_view s = trim(program.line(n));
        li.isCommand = !(s.empty() || s[0] == '*' || s[0] == '@');
        li.entry = nullptr;
        if (li.isCommand) {
            size_t blank = s.find(' ');
            li.word.assign(s.substr(0, blank));
            for (char& c : li.word) c = asciiUpperChar(c);
            li.rest = blank == std::string_view::npos ? std::string_view() : trim(s.substr(blank + 1));
            li.entry = findCommand(upperCase(li.word));
        }
        li.dispatchKnown = true;
    }
    if (!li.isCommand) return true;
    runningInfo_ = &li;
    runningLine_ = n;
    // Unknown words and traced lines take the long way, which writes their messages.
    if (!li.entry || run.debugTrace) return executeLine(program.line(n), false);
    run.commandWord = li.word;
    bool ok = li.entry->handler(sys, li.rest, li.entry->arg);
    run.runError = !ok;
    return ok;
}

LineInfo* Interpreter::ownLineInfo(std::string_view rest) {
    LineInfo* li = runningInfo_;
    if (!li || runningLine_ != run.currentLine || li->generation != program.generation()) {
        li = &lineCache.info(run.currentLine, program.generation());
    }
    if (!li->dispatchKnown || rest.data() != li->rest.data() || rest.size() != li->rest.size()) return nullptr;
    return li;
}

bool Interpreter::dispatchCommand(std::string_view word, std::string_view rest) {
    if (word.empty()) return false;
    rest = trim(rest);
    if (run.debugTrace) {
        ScratchText trace(scratch);
        trace->assign(word);
        *trace += ' ';
        trace->append(rest);
        sys.speech.speakWriteLine(*trace);
    }
    // The table holds upper-case words; accented small letters become capitals here. Words that
    // are upper-case already (what executeLine passes, unless they hold accented small letters)
    // are looked up as they are, which spares a copy on every line.
    const CommandEntry* entry;
    if (isUpperCase(word)) {
        entry = findCommand(word);
    } else {
        ScratchText upper(scratch);
        upperCaseInto(word, *upper);
        entry = findCommand(*upper);
    }
    if (!entry) {
        ScratchText message(scratch);
        *message = "Comando inv\xE1lido: ";
        for (char c : word) *message += upperChar(c);
        sys.speech.speakWriteLine(*message);
        return fail(*this, "comando desconhecido");
    }
    return entry->handler(sys, rest, entry->arg);
}

bool cmdDebug(System& sys, std::string_view rest, int) {
    RunState& run = sys.interp.run;
    if (rest == "-" || (!rest.empty() && rest[0] == 'N')) {
        run.debugTrace = false;
        sys.speech.speakWriteLine("Debug desligado");
    } else {
        run.debugTrace = true;
        sys.speech.speakWriteLine("Debug ligado");
    }
    return true;
}

}  // namespace oralix
