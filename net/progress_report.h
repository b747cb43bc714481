// The spoken progress report of a download (the Enter key while it runs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oralix {

// A number in the general format with 3 significant digits, with the given decimal
// separator and no exponent part: 25 -> "25", 2.5 -> "2,5", 33.333 -> "33,3"; from 1000
// on the whole number, 1234 -> "1234".
std::string threeDigitNumber(double value, std::string_view decimalSeparator);

// The report for fileSize bytes stored of a transfer whose total (announced length plus the
// resume offset) is total bytes; total 0 when the length was not announced.
std::string progressReport(int64_t fileSize, int64_t total, const std::string& fileName,
                           std::string_view decimalSeparator);

}  // namespace oralix
