// The registry's data in memory: keys holding typed values and subkeys, names matched without
// regard to case and kept as first written; key paths such as "HKEY_CURRENT_USER\AppEvents".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

// Value types, numbered as Windows numbers them (the numbers appear in "hex(N):" data).
enum RegType : uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
    kRegQword = 11,
};

// Drops the NULs at the end of REG_MULTI_SZ data (empty texts at the end of the list, which the
// stored form cannot tell from its terminator), leaving the form RegValue keeps.
void dropMultiSzEnd(std::string& data);

// The name of a type as the reg tool prints it ("REG_SZ"); "REG_0x1c" style for others.
std::string regTypeName(uint32_t type);
// The type of a name such as "REG_SZ" (any case); nothing when unknown.
std::optional<uint32_t> regTypeOfName(std::string_view name);
// True for the types whose data is text (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ).
bool isTextType(uint32_t type);

// One value. The default (unnamed) value has an empty name. Text types hold UTF-8 (REG_MULTI_SZ:
// the strings separated by NUL bytes, no terminator); the other types hold their bytes as
// Windows stores them (little-endian numbers).
struct RegValue {
    std::string name;
    uint32_t type = kRegSz;
    std::string data;
};

// The comparison form of a key or value name: ASCII and Latin-1 letters upper-cased.
std::string foldRegName(std::string_view utf8Name);

// True when a key or value name can be kept: the registry's text format holds each name on one
// line, and Windows' own programs read names as texts ended by a NUL, so a name holding a NUL,
// a carriage return or a line feed would come back changed (or not at all) from the file.
bool isKeepableRegName(std::string_view name);

class RegKey {
public:
    explicit RegKey(std::string name) : name_(std::move(name)) {}
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    const std::string& name() const { return name_; }

    RegKey* child(std::string_view name);
    const RegKey* child(std::string_view name) const;
    // The child of that name, created when missing.
    RegKey& ensureChild(std::string_view name);
    bool removeChild(std::string_view name);
    // Subkeys in the order of their folded names.
    std::vector<const RegKey*> children() const;

    const RegValue* value(std::string_view name) const;
    // Sets a value; an existing one keeps its place and the case of its name.
    void setValue(RegValue v);
    bool removeValue(std::string_view name);
    void clearValues() { values_.clear(); }
    // Values in the order they were first set.
    const std::vector<RegValue>& values() const { return values_; }

private:
    std::string name_;
    std::vector<RegValue> values_;
    std::map<std::string, std::unique_ptr<RegKey>> children_;  // by folded name
};

// The five roots Windows knows. Only HKEY_CURRENT_USER is kept by this system.
enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot, Users, CurrentConfig };

// A parsed key path: the root and the key names below it.
struct RegPath {
    RegRoot root = RegRoot::CurrentUser;
    std::vector<std::string> parts;
};

// Reads "HKEY_CURRENT_USER\A\B" or "HKCU\A\B" (roots in any case, one trailing backslash
// allowed). Nothing when the root is unknown or a name is empty, too long or not keepable.
std::optional<RegPath> parseRegPath(std::string_view path);
// The full name of a root ("HKEY_CURRENT_USER").
std::string_view regRootName(RegRoot root);
// The path as text: the root's full name and the names joined by backslashes.
std::string regPathText(const RegPath& path);

// Follows a path's names from a key; null when one is missing.
const RegKey* findRegKey(const RegKey& root, const std::vector<std::string>& parts);
RegKey* findRegKey(RegKey& root, const std::vector<std::string>& parts);
RegKey& ensureRegKey(RegKey& root, const std::vector<std::string>& parts);

}  // namespace oralix
