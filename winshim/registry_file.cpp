// Reading and writing the registry's text format.
#include "winshim/registry_file.h"

#include <cstdint>
#include <cstdio>

#include "base/cp1252.h"
#include "base/text.h"

namespace oralix {

namespace {

// UTF-16 code units to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const std::vector<uint16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        // A high surrogate followed by a low one becomes one code point. For example, D83D DE00
        // gives 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Pairs bytes into 16-bit units in the given byte order. An odd last byte is ignored.
std::vector<uint16_t> unitsOf(std::string_view bytes, bool bigEndian) {
    std::vector<uint16_t> units(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        auto a = static_cast<unsigned char>(bytes[2 * i]);
        auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<uint16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return units;
}

// The next code point of well-formed UTF-8 (the text is made well-formed on input); a stray
// byte is taken as its Windows-1252 character.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // A continuation byte (0x80 to 0xBF) in first position gets len 0. So do the other bytes
    // isValidUtf8 refuses, and all of them go to the fallback below.
    size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (len > 1 && i + len <= s.size() && isValidUtf8(s.substr(i, len))) {
        // Removes the length marker bits. For len 2 the mask is 0xFF >> 3 = 0x1F.
        uint32_t cp = b & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += len;
        return cp;
    }
    ++i;
    if (b < 0x80) return b;
    // The lone byte is converted as Windows-1252, and the first code point of the result is
    // returned.
    std::string one = cp1252ToUtf8(s.substr(i - 1, 1));
    size_t j = 0;
    return nextCodePoint(one, j);
}

// Low byte first (UTF-16LE). The caller must split code points above 0xFFFF into surrogates first.
void appendUnit(std::string& out, uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

// ---- reading -------------------------------------------------------------------------------

struct Reader {
    // The text split at line feeds, with a trailing CR removed. next is the index of the line to
    // read next, and readValueLine moves it past continuation lines.
    std::vector<std::string_view> lines;
    size_t next = 0;
    bool version4 = false;
    std::vector<RegFileEdit>* edits = nullptr;
    RegFileError* error = nullptr;
    // haveKey, keyDeleted and key describe the last key header read. Value lines apply to that
    // key.
    bool haveKey = false;
    bool keyDeleted = false;
    RegPath key;

    bool fail(size_t line, std::string reason) {
        error->line = static_cast<int>(line + 1);
        error->reason = std::move(reason);
        return false;
    }
};

// A quoted text starting at s[i] == '"'; i ends after the closing quote. Escapes: "\\" and "\""
// for themselves, "\n" and "\r" for a line feed and a carriage return (a text holding line
// breaks is written so). A backslash before any other character is kept as written.
bool readQuoted(std::string_view s, size_t& i, std::string& out) {
    // Returns false when no closing quote is found. For example, "a\"b" reads as a"b, and "c:\x"
    // keeps c:\x.
    ++i;
    out.clear();
    while (i < s.size()) {
        char c = s[i++];
        if (c == '"') return true;
        if (c == '\\' && i < s.size()) {
            char e = s[i];
            if (e == '\\' || e == '"' || e == 'n' || e == 'r') {
                c = e == 'n' ? '\n' : e == 'r' ? '\r' : e;
                ++i;
            }
        }
        out += c;
    }
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes one to maxDigits hex digits with no prefix. Eight digits always fit in uint32_t, so
// ffffffff is accepted and a ninth digit is refused.
bool readHexNumber(std::string_view s, size_t maxDigits, uint32_t& out) {
    if (s.empty() || s.size() > maxDigits) return false;
    out = 0;
    for (char c : s) {
        int d = hexDigit(c);
        if (d < 0) return false;
        out = (out << 4) | static_cast<uint32_t>(d);
    }
    return true;
}

// "aa,bb, cc" to bytes; an empty list and a trailing comma are accepted.
bool readHexBytes(std::string_view s, std::string& out) {
    out.clear();
    s = trim(s);
    while (!s.empty()) {
        size_t comma = s.find(',');
        std::string_view item = trim(s.substr(0, comma));
        uint32_t byte;
        if (!readHexNumber(item, 2, byte)) return false;
        out += static_cast<char>(byte);
        if (comma == std::string_view::npos) break;
        // An empty item between commas is refused. For example, "01,,02" fails at the second
        // comma.
        s = trimLeft(s.substr(comma + 1));
    }
    return true;
}

// Bytes of a "hex(N):" value to the form RegValue keeps.
std::string valueDataOfBytes(uint32_t type, const std::string& bytes, bool version4) {
    // Non-text types keep their bytes. Text is read as Windows-1252 in a REGEDIT4 file and as
    // UTF-16LE otherwise. For example, hex(2):41,00,42,00,00,00 gives "AB".
    if (!isTextType(type)) return bytes;
    std::string text;
    if (version4) {
        text = cp1252ToUtf8(bytes);
    } else {
        text = utf16ToUtf8(unitsOf(bytes, false));
    }
    // The text a program reading the value gets: up to the first NUL, or for a list of texts
    // up to the NULs that end it.
    if (type != kRegMultiSz) return text.substr(0, text.find('\0'));
    dropMultiSzEnd(text);
    return text;
}

// The name is a quoted name or @ for the default value. Then comes '=' and one of four data forms:
// quoted text, "-" to delete, dword:, or hex. Errors in the name are reported before the check for
// a preceding key.
bool readValueLine(Reader& r, size_t lineIndex, std::string_view line) {
    RegValue v;
    size_t i = 0;
    if (line[0] == '@') {
        i = 1;
    } else if (!readQuoted(line, i, v.name)) {
        return r.fail(lineIndex, "nome de valor sem aspas de fechamento");
    } else if (!isKeepableRegName(v.name)) {
        return r.fail(lineIndex, "nome de valor com caractere nulo ou de fim de linha");
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') return r.fail(lineIndex, "falta o sinal = depois do nome do valor");
    std::string_view data = trimLeft(line.substr(i + 1));
    if (!r.haveKey) return r.fail(lineIndex, "valor antes da primeira chave");

    RegFileEdit edit;
    edit.key = r.key;
    edit.kind = RegFileEdit::Kind::SetValue;
    if (!data.empty() && data[0] == '"') {
        size_t j = 0;
        if (!readQuoted(data, j, v.data)) return r.fail(lineIndex, "texto sem aspas de fechamento");
        if (!trim(data.substr(j)).empty()) return r.fail(lineIndex, "caracteres depois do texto");
        // A text between quotes ends at a NUL for Windows' programs, and written back it would
        // need the hex form, which keeps text only up to its first NUL: refused rather than cut.
        if (v.data.find('\0') != std::string::npos) return r.fail(lineIndex, "texto com caractere nulo");
        v.type = kRegSz;
    } else if (trim(data) == "-") {
        edit.kind = RegFileEdit::Kind::DeleteValue;
    } else if (startsWithUpper(data, "DWORD:")) {
        uint32_t n;
        // Up to eight hex digits, stored little-endian as reg add stores them. dword:00000010
        // gives 10 00 00 00.
        if (!readHexNumber(trim(data.substr(6)), 8, n)) return r.fail(lineIndex, "n\xFAmero dword inv\xE1lido");
        v.type = kRegDword;
        for (int k = 0; k < 4; ++k) v.data += static_cast<char>((n >> (8 * k)) & 0xFF);
    } else if (startsWithUpper(data, "HEX")) {
        size_t colon = data.find(':');
        if (colon == std::string_view::npos) return r.fail(lineIndex, "dados hex sem dois-pontos");
        // "hex:" gives REG_BINARY. "hex(N):" gives type N read as hex, so hex(7): is type 7.
        std::string_view kind = data.substr(3, colon - 3);
        uint32_t type = kRegBinary;
        if (!kind.empty()) {
            if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' ||
                !readHexNumber(kind.substr(1, kind.size() - 2), 8, type))
                return r.fail(lineIndex, "tipo hex inv\xE1lido");
        }
        // Continuation lines: each line but the last ends with a backslash.
        std::string joined(data.substr(colon + 1));
        size_t last = lineIndex;
        // A line that ends in a backslash after trimming pulls in the next raw line. r.next moves
        // past the lines taken, so parseRegText does not read them again. Any error still names
        // the value's first line.
        while (!joined.empty() && trim(joined).back() == '\\') {
            joined = std::string(trim(joined));
            joined.pop_back();
            if (++last >= r.lines.size()) return r.fail(lineIndex, "dados hex interrompidos no fim do arquivo");
            joined += r.lines[last];
            r.next = last + 1;
        }
        std::string bytes;
        if (!readHexBytes(joined, bytes)) return r.fail(lineIndex, "bytes hex inv\xE1lidos");
        v.type = type;
        v.data = valueDataOfBytes(type, bytes, r.version4);
    } else {
        return r.fail(lineIndex, "dados de valor n\xE3o reconhecidos");
    }
    // A value line after [-key] is fully checked but produces no edit.
    if (r.keyDeleted) return true;  // values under a deleted key are ignored, as Windows does
    edit.value = std::move(v);
    r.edits->push_back(std::move(edit));
    return true;
}

// "[-path]" deletes the key and "[path]" creates it. Either one becomes the key that later value
// lines apply to.
bool readKeyLine(Reader& r, size_t lineIndex, std::string_view line) {
    if (line.back() != ']') return r.fail(lineIndex, "chave sem colchete de fechamento");
    // The line starts with '[' and ends with ']', so it holds at least two characters.
    std::string_view inner = line.substr(1, line.size() - 2);
    bool remove = !inner.empty() && inner[0] == '-';
    if (remove) inner.remove_prefix(1);
    auto path = parseRegPath(inner);
    if (!path) return r.fail(lineIndex, "nome de chave inv\xE1lido");
    r.key = *path;
    r.haveKey = true;
    r.keyDeleted = remove;
    RegFileEdit edit;
    edit.kind = remove ? RegFileEdit::Kind::DeleteKey : RegFileEdit::Kind::CreateKey;
    edit.key = *path;
    r.edits->push_back(std::move(edit));
    return true;
}

}  // namespace

// Reads UTF-16 when there is a byte order mark of either order, or, without a mark, when the first
// byte is non-zero and the second is zero. A UTF-8 mark is removed. Everything else goes through
// utf8FromEither.
bool decodeRegFileBytes(std::string_view bytes, std::string& utf8, RegFileError& error) {
    // 0x100 past the end never equals a byte, so short input matches no mark.
    auto at = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
    bool le = at(0) == 0xFF && at(1) == 0xFE;
    bool be = at(0) == 0xFE && at(1) == 0xFF;
    bool bareLe = !le && !be && bytes.size() >= 2 && at(0) != 0 && at(1) == 0;
    if (le || be || bareLe) {
        std::string_view body = (le || be) ? bytes.substr(2) : bytes;
        if (body.size() % 2 != 0) {
            error.line = 0;
            error.reason = "arquivo UTF-16 com n\xFAmero \xEDmpar de bytes";
            return false;
        }
        utf8 = utf16ToUtf8(unitsOf(body, be));
        return true;
    }
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) bytes.remove_prefix(3);
    utf8 = utf8FromEither(bytes);
    return true;
}

// Splits the text into lines at LF, dropping a trailing CR. The first non-blank line must be
// kRegFileHeader or REGEDIT4, in any case. After it, blank lines and ';' comments are skipped.
// edits is cleared first, so on failure it holds the edits read before the failing line.
bool parseRegText(std::string_view text, std::vector<RegFileEdit>& edits, RegFileError& error) {
    Reader r;
    r.edits = &edits;
    r.error = &error;
    edits.clear();
    size_t start = 0;
    // The <= means text ending in a line feed gets a final empty line, and empty text gives one
    // empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        r.lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    bool sawHeader = false;
    while (r.next < r.lines.size()) {
        size_t index = r.next++;
        std::string_view line = trim(r.lines[index]);
        if (line.empty()) continue;
        if (!sawHeader) {
            if (equalsUpper(line, upperCase(kRegFileHeader))) {
                sawHeader = true;
            } else if (equalsUpper(line, "REGEDIT4")) {
                sawHeader = true;
                r.version4 = true;
            } else {
                error.notRegistryFile = true;
                return r.fail(index, "o arquivo n\xE3o come\xE7\x61 pelo cabe\xE7\x61lho de um arquivo do Registro");
            }
            continue;
        }
        if (line[0] == ';') continue;
        // Lines are trimmed before this dispatch, so indented key and value lines are read too.
        bool ok = line[0] == '[' ? readKeyLine(r, index, line)
                  : (line[0] == '@' || line[0] == '"') ? readValueLine(r, index, line)
                                                       : r.fail(index, "linha n\xE3o reconhecida");
        if (!ok) return false;
    }
    if (!sawHeader) {
        error.notRegistryFile = true;
        error.line = 0;
        error.reason = "arquivo vazio";
        return false;
    }
    return true;
}

// Applies the edits in file order, so [-key] followed by [key] leaves an empty key. e.key.root is
// not looked at: every path is taken under currentUser. Deleting a missing key or value does
// nothing, and setting a value creates any missing keys.
void applyRegEdits(RegKey& currentUser, const std::vector<RegFileEdit>& edits) {
    for (const auto& e : edits) {
        const auto& parts = e.key.parts;
        switch (e.kind) {
            case RegFileEdit::Kind::CreateKey:
                ensureRegKey(currentUser, parts);
                break;
            case RegFileEdit::Kind::DeleteKey:
                // A root key is never deleted.
                if (parts.empty()) break;
                if (RegKey* parent = findRegKey(currentUser, {parts.begin(), parts.end() - 1})) {
                    parent->removeChild(parts.back());
                }
                break;
            case RegFileEdit::Kind::SetValue:
                ensureRegKey(currentUser, parts).setValue(e.value);
                break;
            case RegFileEdit::Kind::DeleteValue:
                if (RegKey* k = findRegKey(currentUser, parts)) k->removeValue(e.value.name);
                break;
        }
    }
}

// ---- writing -------------------------------------------------------------------------------

std::string utf8ToUtf16Le(std::string_view utf8, bool withMark) {
    std::string out;
    out.reserve(utf8.size() * 2 + 2);
    if (withMark) out += "\xFF\xFE";
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = nextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            appendUnit(out, 0xD800 + (cp >> 10));
            appendUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            appendUnit(out, cp);
        }
    }
    return out;
}

namespace {

// A name or text between quotes, escaped the way readQuoted reads it back; other control
// characters (a tab) are written as they are.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n' || c == '\r') {
            out += c == '\n' ? "\\n" : "\\r";
            continue;
        }
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// The value's bytes as Windows stores them (text types in UTF-16LE with their terminators).
std::string storedBytes(const RegValue& v) {
    if (!isTextType(v.type)) return v.data;
    std::string bytes = utf8ToUtf16Le(v.data, false);
    bytes.append(2, '\0');
    if (v.type == kRegMultiSz && !v.data.empty()) bytes.append(2, '\0');
    return bytes;
}

// REG_SZ is written as quoted text, and a 4-byte dword as dword:%08x. Every other value is written
// as comma-separated hex bytes, after hex: for REG_BINARY or after hex(N): with N in lower-case
// hex. REG_EXPAND_SZ therefore goes out as its UTF-16LE bytes, which valueDataOfBytes turns back
// into text.
void appendValue(std::string& out, const RegValue& v, std::string_view eol) {
    std::string line = v.name.empty() ? "@=" : quoted(v.name) + "=";
    if (v.type == kRegSz) {
        out += line + quoted(v.data);
        out += eol;
        return;
    }
    if (v.type == kRegDword && v.data.size() == 4) {
        uint32_t n = 0;
        for (int k = 3; k >= 0; --k) n = (n << 8) | static_cast<unsigned char>(v.data[static_cast<size_t>(k)]);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", n);
        out += line + buf;
        out += eol;
        return;
    }
    char kind[16];
    if (v.type == kRegBinary) std::snprintf(kind, sizeof kind, "hex:");
    else std::snprintf(kind, sizeof kind, "hex(%x):", v.type);
    line += kind;
    // Lines are wrapped by their length in characters (UTF-16 units, as Windows counts them),
    // not in bytes: an accented name takes as much room as a plain one.
    size_t width = utf8ToUtf16Le(line, false).size() / 2;
    std::string bytes = storedBytes(v);
    for (size_t i = 0; i < bytes.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
        line += hex;
        if (i + 1 == bytes.size()) break;
        line += ',';
        width += 3;
        // Each byte adds three characters: two digits and a comma. Once the count passes 76, the
        // line ends in a backslash and the next one starts with two blanks, which readValueLine
        // joins back.
        if (width > 76) {
            out += line + "\\";
            out += eol;
            line = "  ";
            width = 2;
        }
    }
    out += line;
    out += eol;
}

// Writes the header, the values and a blank line, then each subkey depth first, with the path
// extended by a backslash and the child's name.
void appendKey(std::string& out, const RegKey& key, const std::string& path, std::string_view eol) {
    out += "[" + path + "]";
    out += eol;
    for (const auto& v : key.values()) appendValue(out, v, eol);
    out += eol;
    for (const RegKey* c : key.children()) appendKey(out, *c, path + "\\" + c->name(), eol);
}

}  // namespace

// The text begins with kRegFileHeader, which parseRegText reads without the REGEDIT4 treatment,
// followed by a blank line and then the keys.
std::string formatRegText(const RegKey& key, const std::string& path, std::string_view eol) {
    std::string out(kRegFileHeader);
    out += eol;
    out += eol;
    appendKey(out, key, path, eol);
    return out;
}

}  // namespace oralix
