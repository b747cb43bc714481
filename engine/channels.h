// The channel table: ten channels #0-#9, each closed, a text file or a network connection.
// Opening files and connections comes with their command families; until then every channel
// stays closed.
#pragma once

#include <array>

namespace oralix {

class Channels {
public:
    static constexpr int kCount = 10;
    enum class Kind { Closed, File, Network };

    Kind kind(int channel) const { return kinds_[static_cast<size_t>(channel)]; }
    bool isOpen(int channel) const { return kind(channel) != Kind::Closed; }
    void reset() { kinds_.fill(Kind::Closed); }

private:
    std::array<Kind, kCount> kinds_{};
};

}  // namespace oralix
