// Power status from sysfs.
#include "platform/power_status.h"

#include <filesystem>
#include <fstream>

namespace oralix {

namespace {

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

PowerStatus readPowerStatus(const std::string& folder) {
    PowerStatus status;
    bool mainsKnown = false, mainsOnline = false, discharging = false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string type = firstLine(entry.path() / "type");
        if (type == "Battery") {
            if (firstLine(entry.path() / "present") == "0") continue;
            int percent = 0;
            try {
                percent = std::stoi(firstLine(entry.path() / "capacity"));
            } catch (...) {
                continue;  // a battery without a readable charge is not counted
            }
            status.percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
            status.hasBattery = true;
            if (firstLine(entry.path() / "status") == "Discharging") discharging = true;
        } else if (type == "Mains") {
            mainsKnown = true;
            if (firstLine(entry.path() / "online") == "1") mainsOnline = true;
        }
    }
    // Without a mains supply to ask, a discharging battery means the mains are off.
    status.mainsOff = mainsKnown ? !mainsOnline : (status.hasBattery && discharging);
    return status;
}

}  // namespace oralix
