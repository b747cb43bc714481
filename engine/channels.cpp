// The channel table. File channels are not built yet: opening one fails.
#include "engine/channels.h"

namespace oralix {

void Channels::reset() { kinds_.fill(Kind::Closed); }

bool Channels::openFile(int, const std::string&, bool) { return false; }

int Channels::writeFileLine(int, std::string_view, bool) { return 5; }

int Channels::readFileLine(int, std::string& line) {
    line.clear();
    return 1;
}

bool Channels::close(int channel) {
    kinds_[static_cast<size_t>(channel)] = Kind::Closed;
    return true;
}

}  // namespace oralix
