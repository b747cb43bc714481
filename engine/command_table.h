// The command table: every command word in the order in which words are compared, and the
// handler each reaches. A word whose family is not built yet has no handler and is unknown.
#pragma once

#include <string_view>

namespace oralix {

class System;

// A handler takes the trimmed rest of the line and returns success; `arg` tells handlers that
// serve several words (the arithmetic commands) which one was written.
using Handler = bool (*)(System& sys, std::string_view rest, int arg);

struct CommandEntry {
    std::string_view words[2];
    Handler handler;
    int arg;
};

// The entry of an upper-cased command word, or nullptr when no built command has that word.
const CommandEntry* findCommand(std::string_view upperWord);

// True for the words that open, divide or close blocks; they cannot be inline commands.
bool isBlockWord(std::string_view asciiUpperWord);

}  // namespace oralix
