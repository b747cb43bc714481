// The per-user registry: its text format (reading every encoding, writing and reading back),
// names matched regardless of case, and the file that is replaced whole and refused when damaged.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "winshim/registry_file.h"
#include "winshim/registry_store.h"

namespace oralix {
namespace {

namespace fs = std::filesystem;

// Uses EXPECT rather than ASSERT so the helper can still return a value: a failed parse is
// reported with its line and reason, and the test goes on with the edits vector as parseRegText
// left it.
std::vector<RegFileEdit> parseOk(std::string_view text) {
    std::vector<RegFileEdit> edits;
    RegFileError error;
    EXPECT_TRUE(parseRegText(text, edits, error)) << "line " << error.line << ": " << error.reason;
    return edits;
}

// The tree a text builds, for comparing files by content.
std::unique_ptr<RegKey> treeOf(std::string_view text) {
    // The root carries the long root name, the same name that formatRegText is given below. The
    // parsed edits are applied to it in file order, so a later line can undo an earlier one.
    auto root = std::make_unique<RegKey>("HKEY_CURRENT_USER");
    applyRegEdits(*root, parseOk(text));
    return root;
}

// Gives the four bytes of a REG_DWORD, low byte first. For example, dword(31) is "\x1F\0\0\0",
// which is what the text form dword:0000001f must decode to.
std::string dword(uint32_t n) { return std::string{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)}; }

TEST(RegistryText, ReadsEachKindOfValue) {
    // The text covers each value kind. A comment line is skipped, @ names the default value, and
    // quotes and backslashes are escaped inside strings. A hex list continues onto the next line
    // after a trailing backslash and leading spaces. A value is set and then deleted with =-. A
    // key is added under the short root HKCU and then deleted through the long name.
    auto root = treeOf(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; a comment\r\n"
        "[HKEY_CURRENT_USER\\AppEvents\\Schemes]\r\n"
        "@=\".Default\"\r\n"
        "\"Quoted\"=\"a \\\"b\\\" c:\\\\x\"\r\n"
        "\"N\"=dword:0000001f\r\n"
        "\"Bin\"=hex:01,02,\\\r\n"
        "  ff\r\n"
        "\"Exp\"=hex(2):25,00,41,00,25,00,00,00\r\n"
        "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
        "\"Gone\"=\"x\"\r\n"
        "\"Gone\"=-\r\n"
        "[HKCU\\Other]\r\n"
        "[-HKEY_CURRENT_USER\\Other]\r\n");
    const RegKey* k = findRegKey(*root, {"AppEvents", "Schemes"});
    ASSERT_NE(k, nullptr);
    struct Expected {
        const char* name;
        uint32_t type;
        std::string data;
    };
    // The order is the order in the file, and "Gone" is absent because its later =- line removed
    // it. hex(2) holds the UTF-16LE bytes of "%A%" plus a terminating zero unit, and the
    // terminator is not kept in the data. hex(7) holds "a", "b" and an empty string that ends the
    // list, and is kept as "a\0b" (3 bytes).
    const Expected expected[] = {
        {"", kRegSz, ".Default"},
        {"Quoted", kRegSz, "a \"b\" c:\\x"},
        {"N", kRegDword, dword(31)},
        {"Bin", kRegBinary, std::string("\x01\x02\xFF", 3)},
        {"Exp", kRegExpandSz, "%A%"},
        {"Multi", kRegMultiSz, std::string("a\0b", 3)},
    };
    // Checked with ASSERT before the loop, so the loop never indexes past the values that were
    // read.
    ASSERT_EQ(k->values().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        // Labels each failure with the value name; the default value shows an empty label.
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(k->values()[i].name, expected[i].name);
        EXPECT_EQ(k->values()[i].type, expected[i].type);
        EXPECT_EQ(k->values()[i].data, expected[i].data);
    }
    // Other was created under HKCU and deleted under HKEY_CURRENT_USER, so both spellings must
    // reach the same root.
    EXPECT_EQ(root->child("Other"), nullptr);
}

TEST(RegistryText, RefusesMalformedLinesNamingTheLine) {
    struct Case {
        const char* text;
        bool notRegistry;
        int line;
    };
    const Case cases[] = {
        {"", true, 0},
        {"hello\r\n[HKEY_CURRENT_USER\\A]\r\n", true, 1},
        {"REGEDIT4\n\n@=\"value before a key\"\n", false, 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A\n", false, 2},
        {"REGEDIT4\n[HKEY_NOWHERE\\A]\n", false, 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A\\\\B]\n", false, 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"unterminated\n", false, 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"a\" trailing\n", false, 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:123456789\n", false, 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:1g\n", false, 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\\", false, 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex(zz):01\n", false, 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\" \"y\"\n", false, 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\ngarbage\n", false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<RegFileEdit> edits;
        RegFileError error;
        EXPECT_FALSE(parseRegText(c.text, edits, error));
        EXPECT_EQ(error.notRegistryFile, c.notRegistry);
        EXPECT_EQ(error.line, c.line);
        // Each refusal must carry a reason as well as a line, because the store puts both into its
        // error message.
        EXPECT_FALSE(error.reason.empty());
    }
}

TEST(RegistryText, DecodesUtf16Utf8AndWindows1252) {
    // Every encoding below must decode to exactly this UTF-8 text, \r\n line endings included.
    const std::string text = "REGEDIT4\r\n[HKEY_CURRENT_USER\\A\xC3\xA7\xC3\xA3o]\r\n";  // "Ação" in UTF-8
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The second argument of utf8ToUtf16Le picks whether a byte order mark is written, as the case
    // names show. The Windows-1252 case spells the same name with one byte per accented letter (E7
    // and E3).
    const Case cases[] = {
        {"UTF-16LE with mark", utf8ToUtf16Le(text, true)},
        {"UTF-16LE without mark", utf8ToUtf16Le(text, false)},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text},
        {"UTF-8", text},
        {"Windows-1252", "REGEDIT4\r\n[HKEY_CURRENT_USER\\A\xE7\xE3o]\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string utf8;
        RegFileError error;
        ASSERT_TRUE(decodeRegFileBytes(c.bytes, utf8, error));
        EXPECT_EQ(utf8, text);
    }
    std::string utf8;
    RegFileError error;
    // FF FE is the UTF-16LE byte order mark, but it is followed by a single byte, an odd count
    // that cannot form UTF-16 units, so decoding must fail.
    EXPECT_FALSE(decodeRegFileBytes("\xFF\xFE\x41", utf8, error));
}

TEST(RegistryText, WritingAndReadingBackKeepsEveryValue) {
    RegKey root("HKEY_CURRENT_USER");
    RegKey& k = ensureRegKey(root, {"AppEvents", "Schemes", "Apps", ".Default", "open", ".Current"});
    // The default value holds backslashes and quotes, which both need escaping in the text form.
    k.setValue({"", kRegSz, "C:\\som\\\"x\".wav"});
    k.setValue({"Sem\xC3\xA1", kRegSz, "linha1\r\nlinha2"});  // control characters need hex form
    // A value with all four bytes set, so any sign or byte-order slip while writing dword: would
    // show.
    k.setValue({"D", kRegDword, dword(0xDEADBEEF)});
    // A REG_QWORD has no short text form like dword:, and its eight distinct bytes catch any
    // reordering.
    k.setValue({"Q", kRegQword, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)});
    // A non-ASCII character (the euro sign in UTF-8) inside an expandable string, which must
    // survive the hex(2) UTF-16 round trip.
    k.setValue({"E", kRegExpandSz, "%SystemRoot%\\media\\\xE2\x82\xAC.wav"});
    // The embedded zero separates the two strings. The length 7 is given so that std::string keeps
    // the part after the zero.
    k.setValue({"M", kRegMultiSz, std::string("um\0dois", 7)});
    k.setValue({"B", kRegBinary, std::string(100, '\x5A')});  // wraps over several lines
    // A value with no type and empty data must still come back with its type.
    k.setValue({"Z", kRegNone, ""});
    // A key with no values and no children must still be written as a section of its own.
    ensureRegKey(root, {"Empty", "Key"});

    std::string text = formatRegText(root, "HKEY_CURRENT_USER", "\r\n");
    // rfind(..., 0) == 0 is a starts-with test. The header and a blank line come first, then the
    // root's own section, even though the root holds no values.
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER]\r\n", 0), 0u);
    auto back = treeOf(text);
    // Formatting the re-read tree must give the same text byte for byte. This shows that the parse
    // loses nothing and that formatting depends only on the tree.
    EXPECT_EQ(formatRegText(*back, "HKEY_CURRENT_USER", "\r\n"), text);
    // The path is looked up with different letter case to show that lookups ignore case after a
    // round trip too.
    const RegKey* k2 = findRegKey(*back, {"appevents", "SCHEMES", "apps", ".default", "OPEN", ".current"});
    ASSERT_NE(k2, nullptr);
    ASSERT_EQ(k2->values().size(), k.values().size());
    for (size_t i = 0; i < k.values().size(); ++i) {
        EXPECT_EQ(k2->values()[i].name, k.values()[i].name);
        EXPECT_EQ(k2->values()[i].type, k.values()[i].type);
        EXPECT_EQ(k2->values()[i].data, k.values()[i].data);
    }
    EXPECT_NE(findRegKey(*back, {"Empty", "Key"}), nullptr);
}

TEST(RegistryTree, NamesMatchRegardlessOfCaseAndKeepTheirFirstCase) {
    RegKey root("HKEY_CURRENT_USER");
    RegKey& a = root.ensureChild("AppEvents");
    // Asking for a child in another case returns the same object rather than a second child. The
    // name keeps the spelling from the first call.
    EXPECT_EQ(&root.ensureChild("APPEVENTS"), &a);
    EXPECT_EQ(root.child("appevents")->name(), "AppEvents");
    // Case folding reaches beyond ASCII: the lower- and upper-case accented spellings name one
    // key.
    EXPECT_EQ(&root.ensureChild("A\xC3\xA7\xC3\xA3o"), &root.ensureChild("A\xC3\x87\xC3\x83O"));  // Ação, AÇÃO
    a.setValue({"Nome", kRegSz, "1"});
    // Setting a value whose name differs only in case replaces its data but keeps the first name's
    // spelling, so there is still one value.
    a.setValue({"NOME", kRegSz, "2"});
    ASSERT_EQ(a.values().size(), 1u);
    EXPECT_EQ(a.values()[0].name, "Nome");
    EXPECT_EQ(a.value("nome")->data, "2");
    // Removal also ignores case, and each removal reports true when something was removed.
    EXPECT_TRUE(a.removeValue("nOmE"));
    EXPECT_TRUE(root.removeChild("appEVENTS"));
    EXPECT_EQ(root.child("AppEvents"), nullptr);
}

TEST(RegistryPath, RootsAndNames) {
    // parseRegPath returns something that tests false when it refuses. Both the short and the long
    // root names are accepted in any case. A trailing backslash adds no empty part, and a bare
    // root gives no parts.
    EXPECT_EQ(parseRegPath("HKCU\\A\\B")->parts, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(parseRegPath("hkey_current_user\\A\\")->parts, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(parseRegPath("HKEY_CURRENT_USER")->parts.empty());
    EXPECT_EQ(parseRegPath("HKLM\\Software")->root, RegRoot::LocalMachine);
    // It refuses an unknown root, a path with no root, an empty part, and a part of 256
    // characters.
    EXPECT_FALSE(parseRegPath("HKXX\\A"));
    EXPECT_FALSE(parseRegPath("AppEvents"));
    EXPECT_FALSE(parseRegPath("HKCU\\A\\\\B"));
    EXPECT_FALSE(parseRegPath("HKCU\\" + std::string(256, 'x')));
    std::string deep = "HKCU";
    for (int i = 0; i < 512; ++i) deep += "\\k";
    // 512 parts are accepted and 513 are refused.
    EXPECT_EQ(parseRegPath(deep)->parts.size(), 512u);
    EXPECT_FALSE(parseRegPath(deep + "\\k"));  // deeper than Windows allows
    // regPathText always writes the long root name, whatever spelling was parsed.
    EXPECT_EQ(regPathText(*parseRegPath("hkcu\\A")), "HKEY_CURRENT_USER\\A");
}

// Files whose atomic write fails, as on a full disk.
class FullDiskFiles : public Files {
public:
    // Every operation is passed to the real files except the atomic write. That write fails
    // without touching the disk, so the old registry file must stay exactly as it was.
    explicit FullDiskFiles(Files& real) : real_(real) {}
    bool readFile(const std::string& p, std::string& out, std::string& e) override { return real_.readFile(p, out, e); }
    bool writeFileAtomic(const std::string&, std::string_view, std::string& e) override {
        e = "No space left on device";
        return false;
    }
    std::unique_ptr<AppendFile> createForAppend(const std::string& p, std::string& e) override {
        return real_.createForAppend(p, e);
    }
    bool fileExists(const std::string& p) override { return real_.fileExists(p); }
    std::unique_ptr<ReadFile> openForReading(const std::string& p) override { return real_.openForReading(p); }

private:
    Files& real_;
};

// Each test gets a fresh temporary folder, which TearDown removes with everything in it.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX part of the buffer in place, which is why the string's own
        // writable data is passed. A failed ASSERT in SetUp stops the test before it runs.
        std::string tmpl = (fs::temp_directory_path() / "oralix-registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "home" / "Registro.reg").string();  // the folder does not exist yet
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string slurp(const std::string& p) {
        // Read in binary mode so that line endings are compared byte for byte.
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Takes the registry the way a changing program does: lock, then load, then edit, then save. A
    // new store is made on each call, so every save starts from what is on disk.
    void saveSound(const std::string& sound) {
        RegistryStore store(*files_, path_);
        std::string error;
        ASSERT_TRUE(store.lockForChange(error)) << error;
        ASSERT_TRUE(store.load(error)) << error;
        ensureRegKey(store.currentUser(), {"AppEvents", "Schemes", "Apps", ".Default", "open", ".Current"})
            .setValue({"", kRegSz, sound});
        ASSERT_TRUE(store.save(error)) << error;
    }

    fs::path dir_;
    std::string path_;
    // The real filesystem; FullDiskFiles wraps it where a failing write is wanted.
    std::unique_ptr<Files> files_ = makeSystemFiles();
};

TEST_F(RegistryStoreTest, MissingFileIsAnEmptyRegistryAndSavingCreatesTheFolder) {
    RegistryStore store(*files_, path_);
    std::string error;
    // A registry file that does not exist loads as an empty registry rather than an error.
    ASSERT_TRUE(store.load(error)) << error;
    EXPECT_TRUE(store.currentUser().children().empty());
    saveSound("C:\\som\\a.wav");
    // The saved text uses \n line endings. Each key on the way down gets its own empty section,
    // and the backslashes in the value are doubled.
    EXPECT_EQ(slurp(path_),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER]\n\n[HKEY_CURRENT_USER\\AppEvents]\n\n"
              "[HKEY_CURRENT_USER\\AppEvents\\Schemes]\n\n[HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps]\n\n"
              "[HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default]\n\n"
              "[HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\open]\n\n"
              "[HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\open\\.Current]\n@=\"C:\\\\som\\\\a.wav\"\n\n");
    RegistryStore again(*files_, path_);
    ASSERT_TRUE(again.load(error)) << error;
    // The path is given in different case. The second argument names the value: "" reads the
    // default value, and "x" does not exist, so the result is nullopt.
    EXPECT_EQ(again.readString("HKCU\\AppEvents\\Schemes\\Apps\\.Default\\Open\\.current", ""), "C:\\som\\a.wav");
    EXPECT_EQ(again.readString("HKCU\\AppEvents\\Schemes\\Apps\\.Default\\Open\\.current", "x"), std::nullopt);
}

TEST_F(RegistryStoreTest, SavingReplacesTheFileInsteadOfRewritingIt) {
    saveSound("old.wav");
    // A second name for the old file: a save that truncated and rewrote the file in place
    // would change what it shows.
    std::string oldLink = (dir_ / "old-copy").string();
    ASSERT_EQ(::link(path_.c_str(), oldLink.c_str()), 0);
    std::string before = slurp(path_);
    saveSound("new.wav");
    // The old name still shows the old bytes, so the save made a new file and renamed it over the
    // old one.
    EXPECT_EQ(slurp(oldLink), before);
    EXPECT_NE(slurp(path_).find("new.wav"), std::string::npos);
    for (const auto& e : fs::directory_iterator(dir_ / "home"))  // no temporary left behind
        EXPECT_TRUE(e.path().filename() == "Registro.reg" || e.path().filename() == "Registro.reg.lock") << e.path();
}

// A program ended between writing its temporary file and renaming it leaves that file behind;
// the next program that takes the registry for a change removes it, and only it.
TEST_F(RegistryStoreTest, TakingTheRegistryRemovesTemporaryFilesOfInterruptedWrites) {
    // The stale names are the registry file's name plus ".tmp" and digits. The kept names have no
    // digits, another file's name, or nothing after ".tmp", and each must survive.
    saveSound("old.wav");
    const fs::path home = dir_ / "home";
    const std::string stale[] = {"Registro.reg.tmp4242", "Registro.reg.tmp1"};
    const std::string kept[] = {"Registro.reg.tmpx", "Outro.reg.tmp4242", "Registro.reg.tmp"};
    // The stale files hold a full copy of the registry, like a write that was interrupted just
    // before its rename.
    for (const auto& name : stale) std::ofstream(home / name) << slurp(path_);
    for (const auto& name : kept) std::ofstream(home / name) << "x";
    fs::create_directory(home / "Registro.reg.tmp77");  // not a file: not one of ours
    // This save takes the lock first, and taking the lock is the step expected to clear the stale
    // files.
    saveSound("new.wav");
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(home / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(home / name)) << name;
    EXPECT_TRUE(fs::is_directory(home / "Registro.reg.tmp77"));
    EXPECT_NE(slurp(path_).find("new.wav"), std::string::npos);
}

// The temporary file is the store's own affair: a write that fails names the registry file.
TEST_F(RegistryStoreTest, AWriteErrorNamesTheRegistryFile) {
    saveSound("old.wav");
    // A folder where this process's temporary file would go makes the write fail.
    fs::create_directory(path_ + ".tmp" + std::to_string(::getpid()));
    RegistryStore store(*files_, path_);
    std::string error;
    // Lock, load, and an actual change, so that save has something to write and reaches the
    // failing write.
    ASSERT_TRUE(store.lockForChange(error)) << error;
    ASSERT_TRUE(store.load(error)) << error;
    store.currentUser().ensureChild("More");
    EXPECT_FALSE(store.save(error));
    // The message must start with the registry path and ": ", and must not mention the temporary
    // file at all.
    EXPECT_EQ(error.rfind(path_ + ": ", 0), 0u) << error;
    EXPECT_EQ(error.find(".tmp"), std::string::npos) << error;
}

TEST_F(RegistryStoreTest, AFailedSaveLeavesTheOldFileWhole) {
    saveSound("old.wav");
    std::string before = slurp(path_);
    FullDiskFiles full(*files_);
    RegistryStore store(full, path_);
    std::string error;
    // No lock is taken here. The load reads the real file through the wrapper, and only the save's
    // write fails.
    ASSERT_TRUE(store.load(error));
    store.currentUser().ensureChild("More");
    EXPECT_FALSE(store.save(error));
    EXPECT_NE(error.find("No space"), std::string::npos);
    // The file is unchanged byte for byte after the failed save.
    EXPECT_EQ(slurp(path_), before);
}

TEST_F(RegistryStoreTest, DamagedFileIsRefusedWithItsLineAndLeftAlone) {
    struct Case {
        std::string bytes;
        std::string expect;
    };
    const Case cases[] = {
        {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n@=\"ok\"\n\"x\"=dword:zz\n", "(linha 5: "},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n", "fora de HKEY_CURRENT_USER"},
        {std::string("\x00\x01\x02garbage", 10), "danificado"},
        {"\xFF\xFE\x41", "danificado"},
    };
    // No save runs first in this test, so the folder has to be made by hand.
    fs::create_directories(dir_ / "home");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        // Each case overwrites the file before a new store loads it.
        std::ofstream(path_, std::ios::binary) << c.bytes;
        RegistryStore store(*files_, path_);
        std::string error;
        EXPECT_FALSE(store.load(error));
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        EXPECT_NE(error.find(path_), std::string::npos) << error;
        // A refused load must neither rewrite nor delete the damaged file.
        EXPECT_EQ(slurp(path_), c.bytes);
    }
}

TEST_F(RegistryStoreTest, DefaultFileIsInTheSettingsFolder) {
    Environment env;
    env.settingsFolder = dir_.string();
    // The default path is the settings folder joined with "/Registro.reg".
    EXPECT_EQ(RegistryStore::defaultPath(env), dir_.string() + "/Registro.reg");
}

}  // namespace
}  // namespace oralix
