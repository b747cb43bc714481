// Registry keys and values in memory, and key paths.
#include "winshim/registry_tree.h"

#include <array>
#include <cstdio>

namespace oralix {

namespace {

// Type numbers paired with the names the reg tool uses; searched in both directions.
struct TypeName {
    uint32_t type;
    const char* name;
};
constexpr std::array<TypeName, 7> kTypeNames{{
    {kRegNone, "REG_NONE"},
    {kRegSz, "REG_SZ"},
    {kRegExpandSz, "REG_EXPAND_SZ"},
    {kRegBinary, "REG_BINARY"},
    {kRegDword, "REG_DWORD"},
    {kRegMultiSz, "REG_MULTI_SZ"},
    {kRegQword, "REG_QWORD"},
}};

// Each root with its full and its short spelling, both accepted by parseRegPath.
struct RootName {
    RegRoot root;
    const char* full;
    const char* shortName;
};
constexpr std::array<RootName, 5> kRoots{{
    {RegRoot::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {RegRoot::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {RegRoot::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {RegRoot::Users, "HKEY_USERS", "HKU"},
    {RegRoot::CurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC"},
}};

// Longest key name and deepest key Windows accepts (the depth also bounds the recursion of
// writing and freeing a tree).
constexpr size_t kMaxKeyName = 255;
// parseRegPath refuses a path with more names than this.
constexpr size_t kMaxDepth = 512;

// Case-insensitive comparison through the same folding used for stored names.
bool sameFolded(std::string_view a, std::string_view b) { return foldRegName(a) == foldRegName(b); }

}  // namespace

std::string regTypeName(uint32_t type) {
    for (const auto& t : kTypeNames)
        if (t.type == type) return t.name;
    // Unknown types are printed in hex, e.g. 28 gives "REG_0x1c"; 24 bytes hold "REG_0x" plus
    // eight hex digits and the NUL.
    char buf[24];
    std::snprintf(buf, sizeof buf, "REG_0x%x", type);
    return buf;
}

// Names match in any case, so "reg_sz" gives 1; the "REG_0x1c" form is not recognised and gives
// nothing.
std::optional<uint32_t> regTypeOfName(std::string_view name) {
    for (const auto& t : kTypeNames)
        if (sameFolded(name, t.name)) return t.type;
    return std::nullopt;
}

// For example "a\0b\0\0" becomes "a\0b", and data made only of NULs becomes empty.
void dropMultiSzEnd(std::string& data) {
    while (!data.empty() && data.back() == '\0') data.pop_back();
}

bool isTextType(uint32_t type) { return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz; }

// Works on UTF-8 bytes: ASCII a..z lose 32, and the two-byte sequences led by 0xC3 encode
// U+00C0..U+00FF, so second bytes 0xA0..0xBE (U+00E0..U+00FE) lose 0x20, e.g. "é" C3 A9 becomes
// "É" C3 89. 0xB7 is the division sign, and 0xBF (ÿ) is left alone. Other bytes, including every
// continuation byte, are never in a..z, so other characters pass through unchanged.
std::string foldRegName(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // Latin-1 small letters U+00E0..U+00FE (except the division sign) to capitals.
            auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0xA0 && n <= 0xBE && n != 0xB7) out[i + 1] = static_cast<char>(n - 0x20);
            // Skips the second byte so it is not examined again as a lead byte.
            ++i;
        }
    }
    return out;
}

// The view is built with length 3 so that the NUL is part of the searched set.
bool isKeepableRegName(std::string_view name) { return name.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos; }

RegKey* RegKey::child(std::string_view name) {
    auto it = children_.find(foldRegName(name));
    return it == children_.end() ? nullptr : it->second.get();
}

const RegKey* RegKey::child(std::string_view name) const {
    auto it = children_.find(foldRegName(name));
    return it == children_.end() ? nullptr : it->second.get();
}

RegKey& RegKey::ensureChild(std::string_view name) {
    // The map slot is created empty when missing; the first name written sets the key's case, and
    // later names differing only in case reach the same key.
    auto& slot = children_[foldRegName(name)];
    if (!slot) slot = std::make_unique<RegKey>(std::string(name));
    return *slot;
}

// Erasing the map entry frees the whole subtree through its unique_ptr.
bool RegKey::removeChild(std::string_view name) { return children_.erase(foldRegName(name)) > 0; }

std::vector<const RegKey*> RegKey::children() const {
    std::vector<const RegKey*> out;
    out.reserve(children_.size());
    // The map is ordered by folded name, which gives the documented order.
    for (const auto& [folded, key] : children_) out.push_back(key.get());
    return out;
}

// A linear scan that folds each stored name for every lookup.
const RegValue* RegKey::value(std::string_view name) const {
    std::string folded = foldRegName(name);
    for (const auto& v : values_)
        if (foldRegName(v.name) == folded) return &v;
    return nullptr;
}

void RegKey::setValue(RegValue v) {
    std::string folded = foldRegName(v.name);
    for (auto& old : values_) {
        if (foldRegName(old.name) != folded) continue;
        // A match keeps its name and position; only the type and data are replaced.
        old.type = v.type;
        old.data = std::move(v.data);
        return;
    }
    values_.push_back(std::move(v));
}

bool RegKey::removeValue(std::string_view name) {
    std::string folded = foldRegName(name);
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        if (foldRegName(it->name) != folded) continue;
        values_.erase(it);
        return true;
    }
    return false;
}

std::optional<RegPath> parseRegPath(std::string_view path) {
    // Only one trailing backslash is dropped; "HKCU" alone leaves `slash` at npos, giving the root
    // with no names.
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    size_t slash = path.find('\\');
    std::string_view rootText = path.substr(0, slash);
    RegPath out;
    bool known = false;
    for (const auto& r : kRoots) {
        if (sameFolded(rootText, r.full) || sameFolded(rootText, r.shortName)) {
            out.root = r.root;
            known = true;
        }
    }
    if (!known) return std::nullopt;
    while (slash != std::string_view::npos) {
        size_t start = slash + 1;
        slash = path.find('\\', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // An empty part, as in "HKCU\A\\B", refuses the path; the depth check runs before the
        // push, so at most 512 names are kept.
        if (part.empty() || part.size() > kMaxKeyName || out.parts.size() >= kMaxDepth || !isKeepableRegName(part))
            return std::nullopt;
        out.parts.emplace_back(part);
    }
    return out;
}

std::string_view regRootName(RegRoot root) {
    for (const auto& r : kRoots)
        if (r.root == root) return r.full;
    // A value missing from the table gives the first root's name.
    return kRoots[0].full;
}

std::string regPathText(const RegPath& path) {
    std::string out(regRootName(path.root));
    for (const auto& p : path.parts) {
        out += '\\';
        out += p;
    }
    return out;
}

// With no names the starting key itself is returned.
const RegKey* findRegKey(const RegKey& root, const std::vector<std::string>& parts) {
    const RegKey* k = &root;
    for (const auto& p : parts) {
        k = k->child(p);
        if (!k) return nullptr;
    }
    return k;
}

RegKey* findRegKey(RegKey& root, const std::vector<std::string>& parts) {
    RegKey* k = &root;
    for (const auto& p : parts) {
        k = k->child(p);
        if (!k) return nullptr;
    }
    return k;
}

// Creates each missing key along the way; with no names the starting key is returned.
RegKey& ensureRegKey(RegKey& root, const std::vector<std::string>& parts) {
    RegKey* k = &root;
    for (const auto& p : parts) k = &k->ensureChild(p);
    return *k;
}

}  // namespace oralix
