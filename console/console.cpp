// Key queue and plain line reader of the console.
#include "console/console.h"

#include "base/cp1252.h"

namespace oralix {

void Console::pushKey(unsigned char byte) { queue_.push(byte); }

// Turns the events that arrived into key bytes. Ctrl+Break closes the console.
void Console::takeArrived() {
    for (const KeyEvent& e : arrived_)
        if (translator_.handle(e) == KeyTranslator::Outcome::Close) throw ConsoleClosed();
    arrived_.clear();
}

bool Console::keyWaiting() {
    arrived_.clear();
    keys_.poll(arrived_);
    takeArrived();
    return !queue_.empty();
}

unsigned char Console::nextKey() {
    // A key may bring no byte (a key-down of a letter, the chord keys of braille): wait on.
    while (!keyWaiting()) {
        output_.flush();
        arrived_.clear();
        if (!keys_.waitForKey(arrived_)) throw ConsoleClosed();
        takeArrived();
    }
    return queue_.pop();
}

std::string Console::readConsoleLine(size_t capacity) {
    std::string line;
    for (;;) {
        unsigned char k = nextKey();
        if (k == 13) break;
        if (k == 0) {
            nextKey();  // an extended key is not a character: drop its code too
        } else if (k == 8) {
            if (!line.empty()) {
                line.pop_back();
                writeChars("\b");
            }
        } else if (k >= 32 && line.size() + 2 < capacity) {
            line += static_cast<char>(k);
            writeChars(std::string_view(reinterpret_cast<const char*>(&k), 1));
        }
    }
    writeLineBreak();
    flush();
    line += "\r\n";
    return line;
}

std::string Console::screenDump() const {
    std::string out;
    for (int r = 0; r < Screen::kRows; ++r) {
        std::string_view row = screen_.rowText(r);
        size_t end = row.find_last_not_of(' ');
        out += cp1252ToUtf8(row.substr(0, end == std::string_view::npos ? 0 : end + 1));
        out += '\n';
    }
    return out;
}

void Console::delayMs(int64_t ms) {
    clock_.sleepMs(ms);
    keyWaiting();
}

}  // namespace oralix
