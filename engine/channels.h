// The channel table: ten channels #0-#9, each closed, a text file or a network connection.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace oralix {

struct NetReader;

// The reason a command gives when its channel operand is missing or is not #0-#9.
inline constexpr std::string_view kChannelMissing = "falta o canal, de #0 a #9";

// What the channel commands say on the console when their channel is bad or not open.
inline constexpr std::string_view kFileError = "Erro no processamento de arquivo";

// The reason a command gives for a channel (0-9) with nothing open on it.
inline std::string channelNotOpen(int channel) {
    return "nenhum arquivo aberto no canal #" + std::string(1, static_cast<char>('0' + channel));
}

class Channels {
public:
    static constexpr int kCount = 10;
    enum class Kind { Closed, File, Network };

    Channels();
    // Closes every channel, connections included.
    ~Channels();
    Channels(const Channels&) = delete;
    Channels& operator=(const Channels&) = delete;

    Kind kind(int channel) const { return kinds_[static_cast<size_t>(channel)]; }
    bool isOpen(int channel) const { return kind(channel) != Kind::Closed; }
    // Closes every channel.
    void reset();

    // Opens a text file (host path) on the channel: for reading from its start, or for
    // writing at its end (created when missing). False when it cannot be opened (what was open
    // on the channel then stays open); on success what was open before is closed first.
    bool openFile(int channel, const std::string& hostPath, bool append);
    // Writes the text and, when asked, CR LF to a file channel; the file system's result code
    // (0 = success; 105 for a file opened for reading, 103 for a channel with no file).
    int writeFileLine(int channel, std::string_view text, bool lineBreak);
    // Reads the next line of a file channel without its line break (LF, CR LF or a lone CR ends
    // a line). Returns 1 at the end of the file (line emptied), else the file system's result
    // code (0 = success; 104 for a file opened for writing, 103 for a channel with no file).
    int readFileLine(int channel, std::string& line);
    // Makes the channel a network channel holding the connection's socket and its line reader
    // (nullptr when the socket is below 0); what was open on it before is closed first.
    void openConnection(int channel, int socket, std::unique_ptr<NetReader> reader);
    // The socket and the reader of a network channel; -1 and nullptr for any other channel.
    int socket(int channel) const;
    NetReader* reader(int channel) const;
    // Closes what is open on the channel (a connection's reader is freed and its socket closed
    // through closeSocket); false when the close reported an error.
    bool close(int channel);

    // Closes a connection's socket; the network facility sets it. Without it sockets are left open.
    std::function<void(int socket)> closeSocket;

private:
    struct TextFile;
    struct Connection;

    std::array<Kind, kCount> kinds_{};
    std::array<std::unique_ptr<TextFile>, kCount> files_;
    std::array<std::unique_ptr<Connection>, kCount> connections_;
};

}  // namespace oralix
