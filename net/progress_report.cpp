/*
 * Builds the spoken progress report of a download from the bytes stored, the expected total and
 * the file's name. With a known total it gives a percentage and the total in whole units; without
 * one, the raw byte count. Either form ends with the stored size in the largest unit it reaches
 * and the file's name. threeDigitNumber shapes every fractional number, and the units are powers
 * of 1024.
 */
#include "net/progress_report.h"

#include <charconv>
#include <cmath>

namespace oralix {

namespace {

constexpr int64_t kKilo = 1024;
constexpr int64_t kMega = kKilo * 1024;
constexpr int64_t kGiga = kMega * 1024;

// The total in the largest unit it reaches, whole units only.
std::string totalText(int64_t total) {
    // Integer division truncates: 1536 bytes give "1KB.", never a rounded 2.
    if (total >= kGiga) return std::to_string(total / kGiga) + "GB.";
    if (total >= kMega) return std::to_string(total / kMega) + "MB.";
    if (total >= kKilo) return std::to_string(total / kKilo) + "KB.";
    return std::to_string(total) + "Bytes.";
}

std::string storedText(int64_t size, std::string_view separator) {
    const double bytes = static_cast<double>(size);
    // Unlike the total, the stored size keeps its fraction: 1536 bytes give 1.5, spoken "1,5
    // KBytes gravados." with a comma separator.
    if (size >= kGiga) return threeDigitNumber(bytes / kGiga, separator) + " GigaBytes gravados.";
    if (size >= kMega) return threeDigitNumber(bytes / kMega, separator) + " MegaBytes gravados.";
    if (size >= kKilo) return threeDigitNumber(bytes / kKilo, separator) + " KBytes gravados.";
    return threeDigitNumber(bytes, separator) + " Bytes gravados.";
}

}  // namespace

std::string threeDigitNumber(double value, std::string_view decimalSeparator) {
    // From 1000 on, three digits would need an exponent, and cutting it off would speak 1000
    // bytes as 1: such numbers are spoken whole.
    if (value >= 1000 && value < 1e15) return std::to_string(std::llround(value));
    char buffer[64];
    // Precision 3 in the general format gives at most three significant digits, so 33.333 gives
    // "33.3" before the separator is put in.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 3);
    if (error != std::errc()) return "0";
    std::string text(buffer, end);
    if (const auto exponent = text.find_first_of("eE"); exponent != std::string::npos) text.erase(exponent);
    if (const auto point = text.find('.'); point != std::string::npos) text.replace(point, 1, decimalSeparator);
    return text;
}

std::string progressReport(int64_t fileSize, int64_t total, const std::string& fileName,
                           std::string_view decimalSeparator) {
    std::string report;
    // A negative total is treated like an unannounced length, so no division by zero or by a
    // negative total happens.
    if (total <= 0) {
        report = std::to_string(fileSize) + " bytes escritos em disco. ";
    } else {
        // Example: 512 of 2048 bytes gives 25, so the report starts "Recebidos: 25% de 2KB. " and
        // ends with "512 Bytes gravados.".
        const double percent = static_cast<double>(fileSize) / static_cast<double>(total) * 100.0;
        report = "Recebidos: " + threeDigitNumber(percent, decimalSeparator) + "% de " + totalText(total) + " ";
    }
    return report + storedText(fileSize, decimalSeparator) + " Arquivo: " + fileName;
}

}  // namespace oralix
