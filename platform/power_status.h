// The machine's power status: whether it has a battery, its charge, and whether mains power is
// connected (Linux: the power-supply class of sysfs).
#pragma once

#include <string>

namespace oralix {

struct PowerStatus {
    bool hasBattery = false;
    int percent = 0;         // 0-100 when there is a battery
    bool mainsOff = false;   // true only when mains power is known to be disconnected
};

// Reads the folder of power supplies (one subfolder per supply with "type", "capacity",
// "online" and "status" files).
PowerStatus readPowerStatus(const std::string& folder = "/sys/class/power_supply");

}  // namespace oralix
