// The channel table: ten channels #0-#9, each closed, a text file or a network connection.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace oralix {

// The reason a command gives for a channel (0-9) with nothing open on it.
inline std::string channelNotOpen(int channel) {
    return "nenhum arquivo aberto no canal #" + std::string(1, static_cast<char>('0' + channel));
}

class Channels {
public:
    static constexpr int kCount = 10;
    enum class Kind { Closed, File, Network };

    Channels();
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
    // Closes what is open on the channel; false when the close reported an error.
    bool close(int channel);

private:
    struct TextFile;

    std::array<Kind, kCount> kinds_{};
    std::array<std::unique_ptr<TextFile>, kCount> files_;
};

}  // namespace oralix
