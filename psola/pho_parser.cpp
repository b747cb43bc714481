/*
 * Turns the engine's text input into numbered phone, flush and error lines. `write` splits each
 * chunk at line feeds and gathers the text before each one in `pending_`, capped at kMaxPhoLine
 * bytes. `finishLine` numbers and parses the gathered line with `parsePhoLine`. That function cuts
 * the comment, reads the name and duration, then reads the position-and-pitch pairs through
 * `PhoFields`, whose field reads skip blanks first. A final line without a line feed stays pending
 * until `endLine` is called.
 */
#include "psola/pho_parser.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "base/text.h"

namespace oralix {
namespace {

// The carriage return counts as a blank, so a line ending in CR LF parses like one ending in LF.
bool isPhoBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// The comma and both parentheses end a number, so "(50,120)" splits into "50" and "120" with no
// blanks needed.
bool endsPhoNumber(char c) { return isPhoBlank(c) || c == ',' || c == '(' || c == ')'; }

// A reader over the fields of one line (comment already cut off).
struct PhoFields {
    // The unread part of the line; every reader below consumes from its front.
    std::string_view rest;

    void skipBlanks() {
        while (!rest.empty() && isPhoBlank(rest.front())) rest.remove_prefix(1);
    }
    bool atEnd() {
        skipBlanks();
        return rest.empty();
    }
    // Consumes `c` only if it is the next non-blank character; otherwise only the blanks are
    // consumed.
    bool take(char c) {
        skipBlanks();
        if (rest.empty() || rest.front() != c) return false;
        rest.remove_prefix(1);
        return true;
    }
    // The next field up to a blank, comma or parenthesis (may be empty).
    std::string_view word() {
        skipBlanks();
        size_t n = 0;
        while (n < rest.size() && !endsPhoNumber(rest[n])) ++n;
        std::string_view w = rest.substr(0, n);
        rest.remove_prefix(n);
        return w;
    }
};

// A finite decimal number written in full (digits, point, sign, exponent).
std::optional<double> phoNumber(std::string_view text) {
    // The character filter keeps out words such as "inf" or "nan" that from_chars would accept;
    // from_chars must then consume the whole text, so "1.5.2" is refused.
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!isDigit(c) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

PhoLine refused(std::string reason) {
    PhoLine line;
    line.kind = PhoLine::Kind::Error;
    line.reason = std::move(reason);
    return line;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

PhoLine parsePhoLine(std::string_view text) {
    // Only a `#` in the first column is a flush, and the rest of that line is ignored; after a
    // blank it would be read as a phone name.
    if (!text.empty() && text.front() == '#') return PhoLine{PhoLine::Kind::Flush, {}, {}};
    if (size_t comment = text.find(';'); comment != std::string_view::npos) text = text.substr(0, comment);
    PhoFields fields{text};
    // A line that is empty after the comment is cut returns the default, Kind::Blank.
    if (fields.atEnd()) return {};

    Phone phone;
    // The name runs up to a blank only, unlike `word`, so commas and parentheses can be part of a
    // name.
    size_t nameEnd = 0;
    while (nameEnd < fields.rest.size() && !isPhoBlank(fields.rest[nameEnd])) ++nameEnd;
    phone.name = std::string(fields.rest.substr(0, nameEnd));
    fields.rest.remove_prefix(nameEnd);
    if (phone.name.size() > kMaxPhoneName)
        return refused("nome de fone longo demais (mais de " + decimal(kMaxPhoneName) + " caracteres): " +
                       quoted(phone.name));

    std::string_view durationText = fields.word();
    if (durationText.empty()) return refused("falta a dura\xE7\xE3o do fone " + quoted(phone.name));
    std::optional<double> duration = phoNumber(durationText);
    // Zero, a negative number and unparsable text all get the same refusal.
    if (!duration || *duration <= 0)
        return refused("dura\xE7\xE3o que n\xE3o \xE9 um n\xFAmero positivo: " + quoted(durationText));
    if (*duration > kMaxPhoneMs) return refused("dura\xE7\xE3o longa demais: " + quoted(durationText));
    phone.durationMs = *duration;

    // Each turn reads one position and pitch pair; e.g. "a 80 (0,100) 50 120" gives the targets
    // {0,100} and {50,120}.
    while (!fields.atEnd()) {
        bool parenthesised = fields.take('(');
        std::string_view positionText = fields.word();
        std::optional<double> position = phoNumber(positionText);
        if (!position) return refused("posi\xE7\xE3o que n\xE3o \xE9 um n\xFAmero: " + quoted(positionText));
        if (*position < 0 || *position > 100)
            return refused("posi\xE7\xE3o fora de 0 a 100: " + quoted(positionText));
        // The comma between position and pitch is optional in both notations.
        fields.take(',');
        if (fields.atEnd() || (parenthesised && fields.rest.front() == ')'))
            return refused("posi\xE7\xE3o " + quoted(positionText) + " sem a altura");
        std::string_view pitchText = fields.word();
        std::optional<double> pitch = phoNumber(pitchText);
        if (!pitch) return refused("altura que n\xE3o \xE9 um n\xFAmero: " + quoted(pitchText));
        // Both bounds are excluded, so a pitch of 0 or exactly kMaxPitchHz is refused.
        if (*pitch <= 0 || *pitch >= kMaxPitchHz)
            return refused("altura fora de 0 a 8000 Hz: " + quoted(pitchText));
        if (parenthesised && !fields.take(')')) return refused("par\xEAnteses sem fechar depois de " + quoted(pitchText));
        if (!parenthesised && !fields.atEnd() && fields.rest.front() == ')')
            return refused("par\xEAntese fechado sem abrir");
        // Equal positions are allowed, so two targets may sit at one point of the phone.
        if (!phone.targets.empty() && *position < phone.targets.back().position)
            return refused("posi\xE7\xE3o " + quoted(positionText) + " antes da anterior");
        phone.targets.push_back({*position, *pitch});
        fields.take(',');
    }
    PhoLine line;
    line.kind = PhoLine::Kind::Phone;
    line.phone = std::move(phone);
    return line;
}

// Text past the cap is dropped up to the next line feed; e.g. with 1000 bytes pending and a
// 50-byte piece, 24 bytes are kept and `overlong_` is set.
void PhoParser::write(std::string_view chunk, std::vector<NumberedPhoLine>& out) {
    while (!chunk.empty()) {
        size_t newline = chunk.find('\n');
        std::string_view piece = chunk.substr(0, newline);
        if (!overlong_) {
            size_t room = kMaxPhoLine - pending_.size();
            if (piece.size() > room) {
                overlong_ = true;
                piece = piece.substr(0, room);
            }
            pending_.append(piece);
        }
        // Without a line feed the text waits in `pending_` for the next chunk or for `endLine`.
        if (newline == std::string_view::npos) return;
        finishLine(out);
        chunk.remove_prefix(newline + 1);
    }
}

void PhoParser::endLine(std::vector<NumberedPhoLine>& out) {
    // An empty pending line gives nothing, so calling this twice does not count an extra line.
    if (!pending_.empty() || overlong_) finishLine(out);
}

void PhoParser::reset() {
    pending_.clear();
    lineNumber_ = 0;
    overlong_ = false;
}

void PhoParser::finishLine(std::vector<NumberedPhoLine>& out) {
    // Blank lines are counted too, so each number matches the line's place in the input.
    ++lineNumber_;
    PhoLine line = overlong_ ? refused("linha longa demais (mais de " + decimal(kMaxPhoLine) + " caracteres)")
                             : parsePhoLine(pending_);
    pending_.clear();
    overlong_ = false;
    if (line.kind != PhoLine::Kind::Blank) out.push_back({lineNumber_, std::move(line)});
}

}  // namespace oralix
