// Reading the diphone list and finding a diphone in it.
#include "frontend/diphone_list.h"

#include <algorithm>

#include "base/text.h"
#include "base/text_lines.h"

namespace oralix::frontend {

namespace {

// Phone names are made of letters, "2", "@" and "_".
bool isPhoneChar(char c) { return isAsciiLetter(c) || c == '2' || c == '@' || c == '_'; }

std::string diphoneKey(std::string_view first, std::string_view second) {
    std::string key;
    key.reserve(first.size() + second.size() + 1);
    for (char c : first) key += asciiLowerChar(c);
    key += '-';
    for (char c : second) key += asciiLowerChar(c);
    return key;
}

// The run of phone characters at the front of `s`, taken off it.
std::string_view takePhone(std::string_view& s) {
    size_t n = 0;
    while (n < s.size() && isPhoneChar(s[n])) ++n;
    std::string_view phone = s.substr(0, n);
    s.remove_prefix(n);
    return phone;
}

}  // namespace

DiphoneList DiphoneList::read(std::string_view text) {
    DiphoneList list;
    for (std::string_view line : textLines(text)) {
        line = trim(line);
        if (line.empty() || line.front() == '!' || line.front() == '*' || line.front() == ';') continue;
        std::string_view first = takePhone(line);
        while (!line.empty() && !isPhoneChar(line.front())) line.remove_prefix(1);
        std::string_view second = takePhone(line);
        list.diphones_.push_back(diphoneKey(first, second));
    }
    std::sort(list.diphones_.begin(), list.diphones_.end());
    return list;
}

bool DiphoneList::contains(std::string_view first, std::string_view second) const {
    return std::binary_search(diphones_.begin(), diphones_.end(), diphoneKey(first, second));
}

}  // namespace oralix::frontend
