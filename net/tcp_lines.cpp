// What the network does above the socket calls, the same on every system: the caller's pauses,
// whole texts and lines out, and the buffered line reader.
#include <chrono>
#include <string>
#include <thread>

#include "net/tcp_net.h"

namespace oralix {

void TcpNet::pause(int ms) {
    if (hooks_.pauseMs) hooks_.pauseMs(ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TcpNet::pump() {
    if (hooks_.pumpMessages) hooks_.pumpMessages();
}

bool TcpNet::sendText(int socket, std::string_view text) {
    // Only the whole text counts as sent: half a line is no success.
    return !text.empty() && sendData(socket, text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
}

bool TcpNet::sendLine(int socket, std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return sendText(socket, line);
}

bool TcpNet::readerHasData(NetReader* reader) {
    return reader != nullptr && (reader->position < reader->count || netReadable(reader->socket));
}

bool TcpNet::readerReadByte(NetReader* reader, char& byte) {
    if (reader == nullptr) return false;
    if (reader->position >= reader->count) {
        reader->position = 0;
        reader->count = recvData(reader->socket, reader->buffer.data(), NetReader::bufferSize);
        if (reader->count <= 0) {
            reader->count = 0;
            return false;
        }
    }
    byte = reader->buffer[static_cast<size_t>(reader->position++)];
    return true;
}

bool TcpNet::readerReadLine(NetReader* reader, int limitSeconds, std::string& line) {
    line.clear();
    if (reader == nullptr) return false;
    int64_t idlePolls = 0;
    for (;;) {
        if (!readerHasData(reader)) {
            pause(pollStepMs);
            ++idlePolls;
            if (limitSeconds > 0 && idlePolls > int64_t{10} * limitSeconds) return false;
            continue;
        }
        char byte = 0;
        if (!readerReadByte(reader, byte)) {
            if (line.empty()) return false;
            break;
        }
        if (byte == '\n') break;
        line += byte;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace oralix
