// Whole numbers, weekdays and months as Portuguese words, and the names of the recordings that
// say them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oralix {

// The words of n ("vinte e um", "mil e duzentos e trinta e quatro"). Scale words keep the
// blank that follows them ("dois mil ").
std::string numberToWords(uint32_t n);

// The recording of one word: "_" + the word with ã and õ made plain, "dezessete" shortened to
// "dezeset", the whole name cut to 8 characters ("_quatroc" for "quatrocentos").
std::string recordedWordName(std::string_view word);

// 0 = Sunday … 6 = Saturday, for a date of the Gregorian calendar.
int dayOfWeek(int day, int month, int year);

// "Domingo" … "Sabado" (0-6) and "Janeiro" … "Dezembro" (1-12); empty out of range.
std::string_view weekdayName(int weekday);
std::string_view monthName(int month);

}  // namespace oralix
