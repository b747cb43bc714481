// The reg program's commands on the per-user registry.
#include "winshim/reg_tool.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <set>

#include "base/cp1252.h"
#include "base/text.h"
#include "winshim/registry_file.h"

namespace oralix {

namespace {

// Texts of the Windows tool (Windows-1252).
constexpr std::string_view kNotFound =
    "ERRO: O sistema n\xE3o p\xF4" "de localizar a chave ou o valor do Registro especificado.";
constexpr std::string_view kSyntax = "ERRO: Sintaxe inv\xE1lida.";
constexpr std::string_view kInvalidKey = "ERRO: Nome de chave inv\xE1lido.";
constexpr std::string_view kInvalidValueName = "ERRO: Nome de valor inv\xE1lido.";
constexpr std::string_view kAccessDenied = "ERRO: Acesso negado.";
constexpr std::string_view kRegistryAccess = "ERRO: Erro ao acessar o Registro.";
constexpr std::string_view kCancelled = "A opera\xE7\xE3o foi cancelada pelo usu\xE1rio.";
constexpr std::string_view kOpenFile =
    "ERRO: Erro ao abrir o arquivo. Pode haver um erro de disco ou de sistema de arquivos.";
constexpr std::string_view kWriteFile =
    "ERRO: N\xE3o \xE9 poss\xEDvel gravar no arquivo. Pode haver um erro de disco ou de sistema de arquivos.";
constexpr std::string_view kNotRegFile =
    "ERRO: O arquivo especificado n\xE3o \xE9 um script do Registro. Voc\xEA s\xF3 pode importar arquivos do "
    "Registro.";
// Shown in place of the empty name of the default value, both in query lines and in confirmation
// questions.
constexpr std::string_view kDefaultName = "(Padr\xE3o)";
// Goes after each confirmation question. confirm accepts a reply that begins with S or Y, in
// either case.
constexpr std::string_view kYesNo = " (Sim/N\xE3o)? ";

constexpr std::string_view kUsage =
    "REG ADD chave [/v nome | /ve] [/t tipo] [/s separador] [/d dados] [/f]\r\n"
    "REG QUERY chave [/v nome | /ve]\r\n"
    "REG DELETE chave [/v nome | /ve | /va] [/f]\r\n"
    "REG EXPORT chave arquivo [/y]\r\n"
    "REG IMPORT arquivo\r\n"
    "\r\n"
    "A chave \xE9 HKEY_CURRENT_USER\\... (ou HKCU\\...). Tipos: REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ,\r\n"
    "REG_DWORD, REG_QWORD, REG_BINARY, REG_NONE.\r\n";

// The arguments after the operation word: names and switches ("/x" or "-x", any case).
struct Arguments {
    // Positional arguments in order, each passed through utf8FromEither. parseArguments refuses
    // more of them than the grammar allows.
    std::vector<std::string> names;
    // A flag maps to an empty string, so count() tells whether it was given. A switch given twice
    // makes the whole line invalid.
    std::map<std::string, std::string> switches;  // upper-cased switch -> its parameter
};

// One operation's accepted arguments. For example, add uses {1, {V,T,S,D}, {VE,F}}: one name, four
// switches with parameters and two plain flags.
struct Grammar {
    size_t names;                      // how many names the operation takes
    std::set<std::string> withValue;   // switches followed by a parameter
    std::set<std::string> flags;       // switches alone
};

// Starts at index 1 because args[0] is the operation word. Example: HKCU\X /v n /d 5 /f gives
// names {HKCU\X} and switches {V:n, D:5, F:""}. It returns false on an unknown switch, a repeated
// switch, a parameter missing at the end, or a name count other than g.names.
bool parseArguments(const std::vector<std::string>& args, const Grammar& g, Arguments& out) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "/" or "-" has no letter after it, so it counts as a name.
        bool isSwitch = a.size() > 1 && (a[0] == '/' || a[0] == '-');
        if (!isSwitch) {
            if (out.names.size() >= g.names) return false;
            out.names.push_back(utf8FromEither(a));
            continue;
        }
        std::string name = upperCase(std::string_view(a).substr(1));
        // These two are skipped before the duplicate check, so they may even be repeated.
        if (name == "REG:32" || name == "REG:64") continue;  // one registry view here
        if (out.switches.count(name)) return false;
        if (g.withValue.count(name)) {
            // The parameter is the next argument, whatever it looks like, so "/d /x" sets D to
            // "/x".
            if (i + 1 >= args.size()) return false;
            out.switches[name] = utf8FromEither(args[++i]);
        } else if (g.flags.count(name)) {
            out.switches[name] = "";
        } else {
            return false;
        }
    }
    // Too few names is also refused, so every operation may index a.names up to g.names-1 without
    // checking.
    return out.names.size() == g.names;
}

class Tool {
public:
    Tool(RegToolContext& ctx, std::string operation) : ctx_(ctx), operation_(std::move(operation)) {}

    // operation_ arrives upper-cased from runRegTool. Any other word, including an empty one, is a
    // syntax error.
    int run(const std::vector<std::string>& args) {
        if (operation_ == "ADD") return add(args);
        if (operation_ == "QUERY") return query(args);
        if (operation_ == "DELETE") return remove(args);
        if (operation_ == "EXPORT") return exportKey(args);
        if (operation_ == "IMPORT") return importFile(args);
        return syntaxError();
    }

private:
    void outLine(std::string_view text) {
        ctx_.io.out(text);
        ctx_.io.out("\r\n");
    }
    int fail(std::string_view text) {
        ctx_.io.err(text);
        ctx_.io.err("\r\n");
        return 1;
    }
    int syntaxError() {
        ctx_.io.err(kSyntax);
        ctx_.io.err("\r\n");
        // The hint repeats the operation in Windows-1252. It says only REG when no operation was
        // given or the operation was "?".
        std::string hint = operation_.empty() || operation_ == "?" ? "REG" : "REG " + utf8ToCp1252(operation_);
        ctx_.io.err("Digite \"" + hint + " /?\" para obter informa\xE7\xF5" "es sobre o uso.\r\n");
        return 1;
    }
    int succeed() {
        outLine(kRegSuccessText);
        return 0;
    }
    // Writes the question and reads one line. A trimmed reply that begins with S or Y in either
    // case means yes. Anything else, end of input included, prints kCancelled and returns false,
    // and the callers then exit with 1 before commit.
    bool confirm(const std::string& question) {
        ctx_.io.out(question);
        ctx_.io.out(kYesNo);
        auto reply = ctx_.io.answer();
        std::string_view r = reply ? trim(*reply) : std::string_view();
        bool yes = !r.empty() && (upperChar(r[0]) == 'S' || upperChar(r[0]) == 'Y');
        if (!yes) outLine(kCancelled);
        return yes;
    }
    // Reads the registry, first taking it when the command will change it.
    bool open(bool forChange, int& code) {
        std::string error;
        // For a change, lockForChange must succeed before load is tried. A read-only command only
        // loads. Either failure prints the store's error after the ERRO prefix and leaves 1 in
        // code.
        if ((forChange && !ctx_.store.lockForChange(error)) || !ctx_.store.load(error)) {
            code = fail("ERRO: " + error);
            return false;
        }
        return true;
    }
    bool commit(int& code) {
        std::string error;
        // Called only after every check has passed and the tree has been edited. A save failure is
        // reported the same way as in open.
        if (!ctx_.store.save(error)) {
            code = fail("ERRO: " + error);
            return false;
        }
        return true;
    }

    // Walks the loaded tree along the path. While each part is found, the stored name replaces the
    // typed one. From the first part that is missing, the parts are used as typed. The text starts
    // with regRootName's name for the root.
    static std::string keyText(const RegPath& p, const RegKey& root) {
        // The path with the names as stored.
        std::string out(regRootName(p.root));
        const RegKey* k = &root;
        for (const auto& part : p.parts) {
            k = k ? k->child(part) : nullptr;
            out += '\\';
            out += k ? k->name() : part;
        }
        return out;
    }

    // Text types print as their text. A multi-string shows each NUL as the two characters \0. A
    // dword or qword of the right size prints as lower-case hex after 0x. Anything else, including
    // a dword of the wrong size, prints as upper-case hex bytes with no separators.
    static std::string dataText(const RegValue& v) {
        char buf[32];
        switch (v.type) {
            case kRegSz:
            case kRegExpandSz:
                return utf8ToCp1252(v.data);
            case kRegMultiSz: {
                std::string out;
                for (char c : v.data) out += c == '\0' ? std::string("\\0") : std::string(1, c);
                return utf8ToCp1252(out);
            }
            case kRegDword:
            case kRegQword:
                if (v.data.size() == (v.type == kRegDword ? 4u : 8u)) {
                    uint64_t n = 0;
                    // Reads the bytes little-endian from the last one down. For example, 10 00 00
                    // 00 gives n = 0x10, printed "0x10".
                    for (size_t k = v.data.size(); k-- > 0;) n = (n << 8) | static_cast<unsigned char>(v.data[k]);
                    std::snprintf(buf, sizeof buf, "0x%" PRIx64, n);
                    return buf;
                }
                break;
            default:
                break;
        }
        std::string out;
        for (char c : v.data) {
            std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
            out += buf;
        }
        return out;
    }

    // Name, type name and data each follow four blanks.
    void valueLine(const RegValue& v) {
        std::string name = v.name.empty() ? std::string(kDefaultName) : utf8ToCp1252(v.name);
        outLine("    " + name + "    " + regTypeName(v.type) + "    " + dataText(v));
    }

    // The key's path, checked; a code when it is refused (a key outside HKEY_CURRENT_USER does not
    // exist for reading and cannot be written).
    std::optional<RegPath> keyPath(const std::string& text, bool forChange, int& code) {
        auto p = parseRegPath(text);
        if (!p) {
            code = fail(kInvalidKey);
            return std::nullopt;
        }
        if (p->root != RegRoot::CurrentUser) {
            code = fail(forChange ? kAccessDenied : kNotFound);
            return std::nullopt;
        }
        return p;
    }

    // Accepts decimal, or hex after 0x or 0X, with the text trimmed and no sign allowed. A bare
    // "0x" is read as decimal and fails at the x. The check before each step keeps out*base+d
    // within limit without overflow: with limit 0xFFFFFFFF, 4294967295 passes and 4294967296 is
    // refused.
    static bool parseNumber(const std::string& text, uint64_t limit, uint64_t& out) {
        std::string_view s = trim(text);
        int base = 10;
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s.remove_prefix(2);
        }
        if (s.empty()) return false;
        out = 0;
        for (char c : s) {
            int d = (c >= '0' && c <= '9') ? c - '0' : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                     : (base == 16 && c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            if (out > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
            out = out * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        }
        return true;
    }

    // The data of /d in the form the type keeps; false when it does not fit the type.
    static bool valueData(uint32_t type, const std::string& data, const std::string& separator, std::string& out) {
        out.clear();
        if (type == kRegSz || type == kRegExpandSz) {
            out = data;
            return true;
        }
        if (type == kRegMultiSz) {
            // The texts between separators. An empty text inside the list is refused, as the
            // stored list would end there; a separator at the end (or alone) ends the list.
            std::string sep = separator.empty() ? "\\0" : separator;
            size_t start = 0;
            for (;;) {
                size_t at = data.find(sep, start);
                // With the default separator, "a\0\0b" is refused at the second separator, while
                // "a\0b" gives a, NUL, b and "a\0" gives a alone.
                if (at == start && data != sep) return false;
                out += data.substr(start, at == std::string::npos ? std::string::npos : at - start);
                if (at == std::string::npos) break;
                out += '\0';
                start = at + sep.size();
            }
            dropMultiSzEnd(out);
            return true;
        }
        if (type == kRegNone) {
            // Text given for a value without a type is kept as Windows keeps it: UTF-16LE and
            // its terminating NUL.
            out = utf8ToUtf16Le(data, false);
            out.append(2, '\0');
            return true;
        }
        if (type == kRegDword || type == kRegQword) {
            uint64_t n = 0;
            bool dword = type == kRegDword;
            // An empty /d stores zero. Bytes are stored little-endian, so /d 0x10203 as a dword
            // gives 03 02 01 00.
            if (!data.empty() && !parseNumber(data, dword ? 0xFFFFFFFFull : ~0ull, n)) return false;
            for (int k = 0; k < (dword ? 4 : 8); ++k) out += static_cast<char>((n >> (8 * k)) & 0xFF);
            return true;
        }
        // Hex digits two by two; an odd count is read as if it began with a 0.
        std::string digits = data.size() % 2 != 0 ? "0" + data : data;
        for (size_t i = 0; i < digits.size(); i += 2) {
            uint64_t byte;
            // Each pair is parsed as hex with limit 0xFF, so any non-hex character refuses the
            // data. For example, "ABC" becomes 0A BC. This branch handles the types not handled
            // above, REG_BINARY among them.
            if (!parseNumber("0x" + digits.substr(i, 2), 0xFF, byte)) return false;
            out += static_cast<char>(byte);
        }
        return true;
    }

    // Switches, type and data are all checked before the registry is locked, so bad input fails
    // without touching the store. The question about an existing value comes only after loading.
    int add(const std::vector<std::string>& args) {
        Arguments a;
        if (!parseArguments(args, {1, {"V", "T", "S", "D"}, {"VE", "F"}}, a)) return syntaxError();
        bool named = a.switches.count("V"), deflt = a.switches.count("VE");
        if (named && deflt) return syntaxError();
        uint32_t type = kRegSz;
        if (a.switches.count("T")) {
            auto t = regTypeOfName(a.switches["T"]);
            if (!t) return syntaxError();
            type = *t;
        }
        std::string separator = a.switches.count("S") ? a.switches["S"] : "";
        // /s is accepted only with /t REG_MULTI_SZ and a one-character separator such as "/s #".
        if (a.switches.count("S") && (type != kRegMultiSz || separator.size() != 1)) return syntaxError();
        std::string data;
        if (!valueData(type, a.switches.count("D") ? a.switches["D"] : "", separator, data))
            return fail("ERRO: Dados inv\xE1lidos para o tipo " + regTypeName(type) + ".");
        // Checked only when /v is given. The default value's empty name needs no check.
        if (named && !isKeepableRegName(a.switches["V"])) return fail(kInvalidValueName);
        int code = 0;
        auto path = keyPath(a.names[0], true, code);
        if (!path || !open(true, code)) return code;
        RegKey& root = ctx_.store.currentUser();
        std::string valueName = named ? a.switches["V"] : "";
        const RegKey* existing = findRegKey(root, path->parts);
        // The question arises only for a value that already exists under an existing key. /f skips
        // it, and a refusal returns 1 before anything is saved.
        if (existing && existing->value(valueName) && !a.switches.count("F")) {
            std::string shownName = valueName.empty() ? std::string(kDefaultName) : utf8ToCp1252(valueName);
            if (!confirm("O valor " + shownName + " j\xE1 existe. Substituir")) return 1;
        }
        // Creates any keys that are missing along the path.
        RegKey& key = ensureRegKey(root, path->parts);
        // Without /v the command sets the default value, to empty text when no data is given:
        // adding a key that way gives it an empty default value, as Windows does.
        key.setValue(RegValue{valueName, type, data});
        if (!commit(code)) return code;
        return succeed();
    }

    // With /v or /ve it prints a blank line, the key path, the single value line and another blank
    // line. Without them, it prints a blank line, then the key path and values when the key has
    // values or has no subkeys, then one full path per subkey.
    int query(const std::vector<std::string>& args) {
        Arguments a;
        if (!parseArguments(args, {1, {"V"}, {"VE"}}, a)) return syntaxError();
        bool named = a.switches.count("V"), deflt = a.switches.count("VE");
        if (named && deflt) return syntaxError();
        int code = 0;
        auto path = keyPath(a.names[0], false, code);
        if (!path || !open(false, code)) return code;
        const RegKey& root = ctx_.store.currentUser();
        const RegKey* key = findRegKey(root, path->parts);
        if (!key) return fail(kNotFound);
        std::string text = keyText(*path, root);
        if (named || deflt) {
            const RegValue* v = key->value(named ? a.switches["V"] : "");
            if (!v) return fail(kNotFound);
            outLine("");
            outLine(utf8ToCp1252(text));
            valueLine(*v);
            outLine("");
            return 0;
        }
        outLine("");
        auto children = key->children();
        // A key with no values and no subkeys still prints its path, so the output is never just a
        // blank line.
        if (!key->values().empty() || children.empty()) {
            outLine(utf8ToCp1252(text));
            for (const auto& v : key->values()) valueLine(v);
            outLine("");
        }
        for (const RegKey* c : children) outLine(utf8ToCp1252(text + "\\" + c->name()));
        return 0;
    }

    int remove(const std::vector<std::string>& args) {
        Arguments a;
        if (!parseArguments(args, {1, {"V"}, {"VE", "VA", "F"}}, a)) return syntaxError();
        // Counts the chosen targets. Zero means the key itself is deleted, and more than one is a
        // syntax error.
        int which = static_cast<int>(a.switches.count("V") + a.switches.count("VE") + a.switches.count("VA"));
        if (which > 1) return syntaxError();
        int code = 0;
        auto path = keyPath(a.names[0], true, code);
        if (!path) return code;
        // The root itself is refused before the registry is opened. Its values can still be
        // deleted with /v, /ve or /va.
        if (path->parts.empty() && which == 0) return fail(kAccessDenied);
        if (!open(true, code)) return code;
        RegKey& root = ctx_.store.currentUser();
        RegKey* key = findRegKey(root, path->parts);
        if (!key) return fail(kNotFound);
        bool force = a.switches.count("F");
        if (which == 0) {
            if (!force && !confirm("Excluir a chave do Registro " + utf8ToCp1252(keyText(*path, root)))) return 1;
            // parts is not empty here because the root case was refused above. The parent must
            // exist, since key was found beneath it.
            findRegKey(root, {path->parts.begin(), path->parts.end() - 1})->removeChild(path->parts.back());
        } else if (a.switches.count("VA")) {
            if (!force && !confirm("Excluir todos os valores da chave " + utf8ToCp1252(keyText(*path, root)))) return 1;
            key->clearValues();
        } else {
            std::string name = a.switches.count("V") ? a.switches["V"] : "";
            // A missing value is an error even with /f. By contrast, /va on a key without values
            // succeeds.
            if (!key->value(name)) return fail(kNotFound);
            std::string shownName = name.empty() ? std::string(kDefaultName) : utf8ToCp1252(name);
            if (!force && !confirm("Excluir o valor do Registro " + shownName)) return 1;
            key->removeValue(name);
        }
        if (!commit(code)) return code;
        return succeed();
    }

    // Reads without locking. The file name goes through the drive map, and an empty result fails
    // as a write error. An existing file needs /y or a yes answer. The text uses CR LF line ends
    // and is stored as UTF-16LE with a byte order mark, written through writeFileAtomic.
    int exportKey(const std::vector<std::string>& args) {
        Arguments a;
        if (!parseArguments(args, {2, {}, {"Y"}}, a)) return syntaxError();
        int code = 0;
        auto path = keyPath(a.names[0], false, code);
        if (!path || !open(false, code)) return code;
        const RegKey& root = ctx_.store.currentUser();
        const RegKey* key = findRegKey(root, path->parts);
        if (!key) return fail(kNotFound);
        std::string file = ctx_.drives.hostPath(a.names[1], DriveMap::Text::Host);
        if (file.empty()) return fail(kWriteFile);
        if (ctx_.files.fileExists(file) && !a.switches.count("Y") &&
            !confirm("O arquivo " + utf8ToCp1252(a.names[1]) + " j\xE1 existe. Substituir"))
            return 1;
        std::string bytes = utf8ToUtf16Le(formatRegText(*key, keyText(*path, root), "\r\n"), true);
        std::string error;
        if (!ctx_.files.writeFileAtomic(file, bytes, error)) return fail(kWriteFile);
        return succeed();
    }

    // Decodes, parses and checks the whole file before the registry is opened. Every edit must be
    // under the current user's root, and none may delete that root itself. A refused file
    // therefore changes nothing.
    int importFile(const std::vector<std::string>& args) {
        Arguments a;
        if (!parseArguments(args, {1, {}, {}}, a)) return syntaxError();
        std::string file = ctx_.drives.hostPath(a.names[0], DriveMap::Text::Host);
        std::string bytes, text, error;
        if (file.empty() || !ctx_.files.readFile(file, bytes, error)) return fail(kOpenFile);
        RegFileError fileError;
        std::vector<RegFileEdit> edits;
        if (!decodeRegFileBytes(bytes, text, fileError) || !parseRegText(text, edits, fileError)) {
            if (fileError.notRegistryFile || fileError.line == 0) return fail(kNotRegFile);
            return fail("ERRO: O arquivo " + utf8ToCp1252(a.names[0]) + " tem um erro na linha " + decimal(fileError.line) +
                        ": " + fileError.reason + ".");
        }
        for (const auto& e : edits) {
            if (e.key.root != RegRoot::CurrentUser) return fail(kRegistryAccess);
            if (e.kind == RegFileEdit::Kind::DeleteKey && e.key.parts.empty()) return fail(kAccessDenied);
        }
        int code = 0;
        if (!open(true, code)) return code;
        applyRegEdits(ctx_.store.currentUser(), edits);
        if (!commit(code)) return code;
        return succeed();
    }

    RegToolContext& ctx_;
    std::string operation_;
};

}  // namespace

// A /? or -? as the last argument prints the usage and returns 0 for any operation, even an
// unknown one. The operation word is upper-cased, so "query" and "QUERY" are the same.
int runRegTool(const std::vector<std::string>& args, RegToolContext& ctx) {
    std::string operation = args.empty() ? "" : upperCase(args[0]);
    bool help = !args.empty() && (args.back() == "/?" || args.back() == "-?");
    if (help) {
        ctx.io.out(kUsage);
        return 0;
    }
    return Tool(ctx, operation).run(args);
}

}  // namespace oralix
