// The channel table. File channels read lines through a buffer and write each line at once, so
// that what a script wrote is on disk before any other command looks at the file.
#include "engine/channels.h"

#include "net/tcp_net.h"
#include "platform/file_system.h"

namespace oralix {

namespace {
// Result codes for a channel used the wrong way, as the classic text-file runtime gives them.
constexpr int kNotOpen = 103;
constexpr int kNotForInput = 104;
constexpr int kNotForOutput = 105;
constexpr int kEndOfFile = 1;
constexpr size_t kReadChunk = 65536;
constexpr int kInputOutputError = 5;

// A read error's code; never 1, which tells the end of the file.
int readErrorCode(int error) { return error == kEndOfFile ? kInputOutputError : error; }
}  // namespace

struct Channels::TextFile {
    std::unique_ptr<HostFile> file;
    bool append = false;
    std::string buffer;   // bytes read and not yet taken
    size_t pos = 0;       // next byte of buffer
    bool skipLf = false;  // the last line ended with CR: a LF right after belongs to it

    // Makes sure a byte is waiting; false at the end of the file or on an error (`error` set).
    bool fill(int& error) {
        error = 0;
        if (pos < buffer.size()) return true;
        buffer.resize(kReadChunk);
        pos = 0;
        long got = file->read(buffer.data(), buffer.size(), error);
        buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return got > 0;
    }
};

struct Channels::Connection {
    int socket = -1;
    std::unique_ptr<NetReader> reader;
};

Channels::Channels() = default;
Channels::~Channels() { reset(); }

void Channels::reset() {
    for (int c = 0; c < kCount; ++c) close(c);
}

bool Channels::openFile(int channel, const std::string& hostPath, bool append) {
    if (channel < 0 || channel >= kCount) return false;
    int error = 0;
    auto file = HostFile::open(hostPath, append ? HostFile::Mode::Append : HostFile::Mode::Read, error);
    if (!file) return false;
    close(channel);
    auto entry = std::make_unique<TextFile>();
    entry->file = std::move(file);
    entry->append = append;
    files_[static_cast<size_t>(channel)] = std::move(entry);
    kinds_[static_cast<size_t>(channel)] = Kind::File;
    return true;
}

int Channels::writeFileLine(int channel, std::string_view text, bool lineBreak) {
    if (channel < 0 || channel >= kCount || kind(channel) != Kind::File) return kNotOpen;
    TextFile& f = *files_[static_cast<size_t>(channel)];
    if (!f.append) return kNotForOutput;
    if (!lineBreak) return f.file->writeAll(text);
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    return f.file->writeAll(line);
}

int Channels::readFileLine(int channel, std::string& line) {
    line.clear();
    if (channel < 0 || channel >= kCount || kind(channel) != Kind::File) return kNotOpen;
    TextFile& f = *files_[static_cast<size_t>(channel)];
    if (f.append) return kNotForInput;
    int error = 0;
    if (f.skipLf) {
        if (!f.fill(error)) return error != 0 ? readErrorCode(error) : kEndOfFile;
        if (f.buffer[f.pos] == '\n') ++f.pos;
        f.skipLf = false;
    }
    if (!f.fill(error)) return error != 0 ? readErrorCode(error) : kEndOfFile;
    for (;;) {
        size_t start = f.pos;
        while (f.pos < f.buffer.size() && f.buffer[f.pos] != '\n' && f.buffer[f.pos] != '\r') ++f.pos;
        line.append(f.buffer, start, f.pos - start);
        if (f.pos < f.buffer.size()) {
            f.skipLf = f.buffer[f.pos] == '\r';
            ++f.pos;
            return 0;
        }
        if (!f.fill(error)) {
            if (error == 0) return 0;  // the last line has no line break
            line.clear();
            return readErrorCode(error);
        }
    }
}

void Channels::openConnection(int channel, int socket, std::unique_ptr<NetReader> reader) {
    if (channel < 0 || channel >= kCount) return;
    close(channel);
    auto entry = std::make_unique<Connection>();
    entry->socket = socket;
    if (socket >= 0) entry->reader = std::move(reader);
    connections_[static_cast<size_t>(channel)] = std::move(entry);
    kinds_[static_cast<size_t>(channel)] = Kind::Network;
}

int Channels::socket(int channel) const {
    if (channel < 0 || channel >= kCount || kind(channel) != Kind::Network) return -1;
    return connections_[static_cast<size_t>(channel)]->socket;
}

NetReader* Channels::reader(int channel) const {
    if (channel < 0 || channel >= kCount || kind(channel) != Kind::Network) return nullptr;
    return connections_[static_cast<size_t>(channel)]->reader.get();
}

bool Channels::close(int channel) {
    if (channel < 0 || channel >= kCount) return false;
    auto& entry = files_[static_cast<size_t>(channel)];
    int error = entry ? entry->file->close() : 0;
    entry.reset();
    if (auto& connection = connections_[static_cast<size_t>(channel)]) {
        connection->reader.reset();
        if (connection->socket >= 0 && closeSocket) closeSocket(connection->socket);
        connection.reset();
    }
    kinds_[static_cast<size_t>(channel)] = Kind::Closed;
    return error == 0;
}

}  // namespace oralix
