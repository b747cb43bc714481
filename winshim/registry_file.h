// The registry's text format ("Windows Registry Editor Version 5.00"): reading a file in any of
// the encodings it comes in, and writing keys in it. Used both for the per-user registry file
// and for the files that `reg export` writes and `reg import` reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "winshim/registry_tree.h"

namespace oralix {

// The header line of version 5 files; version 4 files begin with "REGEDIT4".
inline constexpr std::string_view kRegFileHeader = "Windows Registry Editor Version 5.00";

// One change a file asks for, in file order.
struct RegFileEdit {
    enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind = Kind::CreateKey;
    RegPath key;
    RegValue value;  // SetValue: the value; DeleteValue: its name
};

// Why a file was refused. `reason` is Windows-1252 text; `line` counts from 1 (0: the whole file).
struct RegFileError {
    bool notRegistryFile = false;  // no header: some other kind of file
    int line = 0;
    std::string reason;
};

// File bytes to UTF-8 text: UTF-16 (LE or BE, with a byte-order mark, or LE without one),
// UTF-8 (with or without a mark) or, when not valid UTF-8, Windows-1252.
// False when the bytes cannot be text (an odd-length UTF-16 file).
bool decodeRegFileBytes(std::string_view bytes, std::string& utf8, RegFileError& error);

// Parses the text of a registry file into the changes it asks for.
bool parseRegText(std::string_view utf8, std::vector<RegFileEdit>& edits, RegFileError& error);

// Applies edits below HKEY_CURRENT_USER to that root key (the caller checks the roots). The
// root itself is never deleted.
void applyRegEdits(RegKey& currentUser, const std::vector<RegFileEdit>& edits);

// A key and all its subkeys as a version 5 file, UTF-8, each line ended by `eol`. `path` is the
// key's full path as it appears in the file.
std::string formatRegText(const RegKey& key, const std::string& path, std::string_view eol);

// UTF-8 text to UTF-16LE bytes, optionally after a byte-order mark.
std::string utf8ToUtf16Le(std::string_view utf8, bool withMark);

}  // namespace oralix
