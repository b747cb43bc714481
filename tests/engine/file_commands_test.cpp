// The file, folder and binary-buffer commands as scripts use them, in a temporary drive C:
// whose folder C:\work is the working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/file_commands.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

namespace fs = std::filesystem;

// Fixture shared by the tests below. Each test gets its own TempHome with C:\work created and one
// interpreter in r; run() reuses r, so variables, open channels, the binary file and the byte
// buffer carry over from one run() call to the next until fresh() replaces it.
class FileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must exist before fresh(), because fresh() expects changeDir into C:\work to
        // succeed.
        fs::create_directories(work());
        fresh();
    }
    // A new interpreter working in C:\work, with a comma as the decimal separator.
    ScriptRun& fresh() {
        // Replacing r drops the earlier interpreter along with its channels, variables and byte
        // buffer, so a loop can call fresh() to start each case from nothing.
        r = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, "", home.environment());
        EXPECT_TRUE(r->sys().drives.changeDir("C:\\work"));
        // Set after construction, so it overrides the separator the environment would give; the
        // htamarq expectations below ("1,50KB", "500,00 B") rely on the comma.
        r->interp().fileState.decimalSeparator = ",";
        return *r;
    }
    fs::path work() const { return home.driveC() / "work"; }
    // put and get use host paths under C:\work, where case matters; the scripts themselves may
    // name the same files in any case.
    void put(const std::string& name, const std::string& bytes) const { TempHome::write(work() / name, bytes); }
    std::string get(const std::string& name) const { return TempHome::read(work() / name); }

    // Runs the script in the current interpreter; the line it stopped on, or 0 when it ended.
    int run(std::string_view script) {
        ScriptResult res = r->run(script);
        // Script lines are numbered from 1, so 0 cannot be mistaken for a failure line; any
        // outcome other than NormalEnd returns its line.
        return res.outcome == Outcome::NormalEnd ? 0 : res.line;
    }
    // Every line of the speech log that speaks.
    std::vector<std::string> spoken() const { return r->spoken(); }

    // Members are destroyed in reverse order of declaration, so r goes before home.
    TempHome home;
    std::unique_ptr<ScriptRun> r;
};

// Bytes 0-255 repeated: every byte value, and more than one copy block.
std::string allBytes(size_t n) {
    std::string s(n, '\0');
    // 7 shares no factor with 256, so the first 256 positions hold each byte value exactly once,
    // and the pattern repeats every 256 bytes; for example i = 37 gives 259 % 256 = 3.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 % 256);
    return s;
}

TEST_F(FileCommands, TextFileWrittenCopiedRenamedListedAndRebuiltAsBinary) {
    // Write a text file line by line, appending.
    ASSERT_EQ(run("seja $arq \"notas.txt\"\n"
                  "remove $arq &\n"
                  "abre #1 $arq &\n"
                  "escreve #1 \"primeira\"\n"
                  "escreve #1 \"segunda \" \"linha\"\n"
                  "escreve #1 \"sem fim\" &\n"
                  "escreve #1\n"
                  "checa s\n"
                  "fecha #1\n"
                  "abre #1 $arq &\n"
                  "escreve #1 \"terceira\"\n"
                  "fecha #1"),
              0);
    // CHECA gives 0 after the writes. The plain "remove $arq &" tolerates a missing file.
    EXPECT_EQ(r->var("s"), "0");
    // Each ESCREVE ends the line with CR LF unless it ends in &. The bare "escreve #1" then
    // supplies the CR LF after "sem fim". Opening with & a second time appends "terceira" rather
    // than emptying the file.
    EXPECT_EQ(get("notas.txt"), "primeira\r\nsegunda linha\r\nsem fim\r\nterceira\r\n");

    // Read it back to the end through the channel.
    ASSERT_EQ(run("abre #2 \"NOTAS.TXT\""), 0);
    // The file was opened as NOTAS.TXT but written as notas.txt, so names match in any case.
    // Channel #2 stays open after run() returns, because r is the same interpreter.
    std::vector<std::string> lines;
    std::string line;
    int code = 0;
    while ((code = r->interp().channels.readFileLine(2, line)) == 0) lines.push_back(line);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(line, "");
    EXPECT_EQ(lines, (std::vector<std::string>{"primeira", "segunda linha", "sem fim", "terceira"}));
    EXPECT_EQ(r->interp().channels.readFileLine(2, line), 1) << "the end stays the end";

    // Copy, rename, and list the folder.
    ASSERT_EQ(run("fecha #2\n"
                  "replica \"notas.txt\" \"copia.txt\"\n"
                  "renomeia \"copia.txt\" \"c:\\work\\guardada.txt\"\n"
                  "dir cria \"sub\"\n"
                  "abre #3 \"c:\\lista.out\" &\n"
                  "busca b \"*.TXT\"\n"
                  "enquanto b <> \"\"\n"
                  "  escreve #3 b\n"
                  "  busca b pr\xF3ximo\n"
                  "fim enquanto\n"
                  "fecha #3"),
              0);
    // The copy was renamed to a full path whose drive letter is lower-case, and it still lands in
    // C:\work.
    EXPECT_EQ(get("guardada.txt"), get("notas.txt"));
    EXPECT_FALSE(fs::exists(work() / "copia.txt"));
    EXPECT_EQ(TempHome::read(home.driveC() / "lista.out"), "guardada.txt\r\nnotas.txt\r\n") << "files only, in name order";

    // Build a binary file from parts of another, byte for byte.
    std::string source = allBytes(1000);
    put("fonte.bin", source);
    ASSERT_EQ(run("criabin \"saida.bin\"\n"
                  "lebyte \"fonte.bin\" 0 10\n"
                  "escreveByte \"AB\"\n"
                  "lebyte \"fonte.bin\" 500 500\n"
                  "gravabytes\n"
                  "lebyte \"fonte.bin\" 990 2000\n"
                  "gravabytes\n"
                  "fechabin"),
              0);
    // Trace: "0 10" takes bytes 0 to 9, "AB" adds 2, "500 500" takes the single byte 500, and "990
    // 2000" is cut at the file's end to bytes 990 to 999, giving 10 + 2 + 1 + 10 = 23 bytes. Each
    // GRAVABYTES writes the buffer and empties it, otherwise the first part would be written
    // twice. The mixed-case "escreveByte" shows command names match in any case.
    EXPECT_EQ(get("saida.bin"), source.substr(0, 10) + "AB" + source.substr(500, 1) + source.substr(990));
}

TEST_F(FileCommands, ChannelsOpenAppendAndClose) {
    // Opening a missing file for reading stops the script with the message.
    EXPECT_EQ(run("escreve \"antes\"\nabre #2 \"nome\"\nescreve \"depois\""), 2);
    EXPECT_EQ(spoken(), (std::vector<std::string>{"antes", "Erro na abertura do arquivo nome"}));
    // A channel that was never opened closes without error.
    EXPECT_EQ(run("fecha #3"), 0);
    // Writing to a closed channel, or to one open for reading, is told; the latter in the status.
    put("l.txt", "x\r\n");
    EXPECT_EQ(run("escreve #4 \"a\""), 1);
    EXPECT_EQ(run("abre #4 \"l.txt\"\nescreve #4 \"a\"\ncheca s\nfecha #4"), 0);
    // Writing to a channel open for reading does not stop the script. It leaves 105 as the status,
    // and the file keeps its single line.
    EXPECT_EQ(r->var("s"), "105");
    EXPECT_EQ(get("l.txt"), "x\r\n");
    // A folder cannot be opened as a file.
    fs::create_directories(work() / "pasta");
    EXPECT_EQ(run("abre #1 \"pasta\""), 1);
    // A folder fails even with the quiet & form.
    EXPECT_EQ(run("abre #1 \"pasta\" &"), 1);
    // Operand errors fail without opening anything.
    for (auto script : {"abre", "abre #1", "abre 1 \"l.txt\"", "abre #1 \"\"", "abre #12 \"l.txt\"", "fecha", "fecha 3"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(run(script), 1);
    }
    // All of channels 0 to 9 are checked, so none of the failing forms left a channel open.
    for (int c = 0; c < 10; ++c) EXPECT_FALSE(r->interp().channels.isOpen(c));
}

TEST_F(FileCommands, OpeningAnOpenChannelClosesTheEarlierFile) {
    // Reopening #1 on b.txt closes a.txt first, so "um\r\n" is already complete on disk when read.
    EXPECT_EQ(run("abre #1 \"a.txt\" &\nescreve #1 \"um\"\nabre #1 \"b.txt\" &\nescreve #1 \"dois\"\nfecha #1"), 0);
    EXPECT_EQ(get("a.txt"), "um\r\n");
    EXPECT_EQ(get("b.txt"), "dois\r\n");
    // When the new file cannot be opened, the earlier one stays open.
    EXPECT_EQ(run("abre #1 \"a.txt\" &\nabre #1 \"falta.txt\""), 2);
    EXPECT_EQ(run("escreve #1 \"tres\"\nfecha #1"), 0);
    EXPECT_EQ(get("a.txt"), "um\r\ntres\r\n");
}

TEST_F(FileCommands, LinesEndWithLfCrLfOrCr) {
    // Lines longer than the read chunk, and a CR LF split across two chunks.
    std::string longLine(70000, 'x');
    std::string split(65535, 'y');
    // Trace: "b\n\n" gives "b" and an empty line; "c\rd" splits at the lone CR; "d\r\n\r\n" gives
    // "d" and an empty line; the final "fim" has no line end and is still a line. The 65535 y's
    // put the CR LF that follows them at a chunk edge.
    put("t.txt", "a\r\nb\n\nc\rd\r\n\r\n" + longLine + "\n" + split + "\r\nfim");
    ASSERT_EQ(run("abre #0 \"t.txt\""), 0);
    std::vector<std::string> lines;
    std::string line;
    while (r->interp().channels.readFileLine(0, line) == 0) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c", "d", "", longLine, split, "fim"}));
    // A file opened for writing cannot be read.
    ASSERT_EQ(run("abre #5 \"w.txt\" &"), 0);
    EXPECT_EQ(r->interp().channels.readFileLine(5, line), 104);
    // A channel open for writing gives 104. Channel #6, never opened, gives 103.
    EXPECT_EQ(r->interp().channels.readFileLine(6, line), 103);
}

TEST_F(FileCommands, RemoveRenameAndCopyWithAndWithoutAmpersand) {
    EXPECT_EQ(run("remove \"falta.txt\" &"), 0);
    EXPECT_EQ(run("remove \"falta.txt\""), 1);
    // Without &, a failed REMOVE speaks its message before stopping.
    EXPECT_EQ(spoken().back(), "Erro no apagamento do arquivo falta.txt");
    put("x.txt", "x");
    EXPECT_EQ(run("remove \"X.TXT\""), 0);
    EXPECT_FALSE(fs::exists(work() / "x.txt"));

    size_t said = spoken().size();
    EXPECT_EQ(run("renomeia \"a\" \"b\" &"), 0);
    EXPECT_EQ(run("renomeia \"a\" \"b\""), 1);
    // Unlike REMOVE, a failed rename stops the script without speaking anything.
    EXPECT_EQ(spoken().size(), said) << "a failed rename says nothing";
    // A rename never replaces an existing file; a change of case alone is a rename.
    put("a.txt", "a");
    put("b.txt", "b");
    EXPECT_EQ(run("renomeia \"a.txt\" \"b.txt\""), 1);
    EXPECT_EQ(get("b.txt"), "b");
    EXPECT_EQ(run("renomeia \"a.txt\" \"A.TXT\""), 0);
    EXPECT_TRUE(fs::exists(work() / "A.TXT"));
    // Renaming into a folder that does not exist fails; once DIR CRIA makes it, the same rename
    // works and the file's bytes arrive intact.
    EXPECT_EQ(run("renomeia \"A.txt\" \"sub\\a.txt\""), 1) << "no folder sub yet";
    EXPECT_EQ(run("dir cria \"sub\"\nrenomeia \"A.txt\" \"sub\\a.txt\""), 0);
    EXPECT_EQ(TempHome::read(work() / "sub" / "a.txt"), "a");

    std::string big = allBytes(100000);
    put("big.bin", big);
    EXPECT_EQ(run("replica \"big.bin\" \"c:\\copia.bin\""), 0);
    EXPECT_EQ(TempHome::read(home.driveC() / "copia.bin"), big);
    put("menor.bin", "abc");
    // "\copia.bin" is taken from the drive root, so it names the same C:\copia.bin as the line
    // above; the 100000-byte copy is cut down to "abc".
    EXPECT_EQ(run("replica \"menor.bin\" \"\\copia.bin\""), 0);
    EXPECT_EQ(TempHome::read(home.driveC() / "copia.bin"), "abc") << "the target is emptied first";
    EXPECT_EQ(run("replica \"falta\" \"y\""), 1);
    EXPECT_EQ(run("replica \"falta\" \"y\" &"), 0);
    EXPECT_FALSE(fs::exists(work() / "y"));
    // A target inside a missing folder fails.
    EXPECT_EQ(run("replica \"menor.bin\" \"nada\\y\""), 1);
    // Copying a file onto itself leaves it whole.
    EXPECT_EQ(run("replica \"big.bin\" \"BIG.BIN\""), 1);
    EXPECT_EQ(run("replica \"big.bin\" \"big.bin\" &"), 0);
    EXPECT_EQ(get("big.bin"), big);
    // Wrong operand counts fail even with &, and so does an empty name given to a quiet REMOVE.
    for (auto script : {"renomeia \"a\"", "renomeia \"a\" \"b\" \"c\"", "replica \"a\"", "replica \"a\" \"b\" c d", "remove",
                        "remove \"\" &"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(run(script), 1);
    }
}

TEST_F(FileCommands, FoldersAreCreatedRemovedAndChanged) {
    EXPECT_EQ(run("dir cria \"x\""), 0);
    EXPECT_TRUE(fs::is_directory(work() / "x"));
    EXPECT_EQ(run("dir cria \"x\""), 1);
    EXPECT_EQ(spoken().back(), "Erro no processamento do diret\xC3\xB3rio x");
    EXPECT_EQ(run("dir cria \"x\" &"), 0);
    // Command and subcommand names, and the folder name "X", all match in any case.
    EXPECT_EQ(run("DIR Troca \"X\"\nabre #1 \"dentro.txt\" &\nfecha #1\nbusca w dir"), 0);
    EXPECT_TRUE(fs::exists(work() / "x" / "dentro.txt")) << "relative names follow the working directory";
    EXPECT_EQ(r->var("w"), "C:\\work\\x");
    EXPECT_EQ(run("dir troca \"..\"\ndir remove \"x\""), 2) << "the folder is not empty";
    EXPECT_EQ(run("remove \"x\\dentro.txt\"\ndir remove \"x\""), 0);
    EXPECT_FALSE(fs::exists(work() / "x"));
    EXPECT_EQ(run("dir troca \"falta\""), 1);
    EXPECT_EQ(run("dir troca \"falta\" &\nbusca w dir"), 0);
    // A quiet DIR TROCA that fails keeps the earlier working folder.
    EXPECT_EQ(r->var("w"), "C:\\work");
    // Each form lacks a subcommand or operand, or has a subcommand not known, or has too many
    // operands; the last fails even with &.
    for (auto script : {"dir", "dir cria", "dir apaga \"x\"", "dir criax", "dir cria \"y\" \"z\"", "dir cria \"y\" z &"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(run(script), 1);
    }
}

TEST_F(FileCommands, SearchesFindFilesAndFolders) {
    put("b.txt", "");
    put("A.TXT", "");
    put("c.log", "");
    // Names starting with a dot never appear in the expected lists, neither files nor the folder
    // .escondida.
    put(".oculto.txt", "");
    put("sem_ponto", "");
    fs::create_directories(work() / "pasta.txt");
    fs::create_directories(work() / "Outra");
    fs::create_directories(work() / ".escondida");
    struct Case {
        std::string_view script;
        std::string_view expected;  // the names found, each followed by ","
    } cases[] = {
        {"busca b \"*.txt\"", "A.TXT,b.txt,"},
        {"busca b \"*\"", "A.TXT,b.txt,c.log,sem_ponto,"},
        {"busca b \"?.*\"", "A.TXT,b.txt,c.log,"},
        {"busca b \"sem_ponto.*\"", "sem_ponto,"},
        {"busca b \"c:\\WORK\\*.LOG\"", "c.log,"},
        {"busca b dir \"*\"", "Outra,pasta.txt,"},
        {"busca b DIR \"*.txt\"", "pasta.txt,"},
        {"busca b \"nada*\"", ""},
        {"busca b \"c:\\falta\\*\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script));
        // The channel is opened with &, which appends, so the earlier case's listing is removed
        // first.
        fs::remove(home.driveC() / "lista.out");
        ASSERT_EQ(run("abre #3 \"c:\\lista.out\" &\n" + std::string(c.script) +
                      "\nenquanto b <> \"\"\n  escreve #3 b \",\" &\n  busca b proximo\nfim enquanto\nfecha #3\n"
                      "busca b pr\xD3XIMO"),
                  0);
        EXPECT_EQ(TempHome::read(home.driveC() / "lista.out"), c.expected);
        // This also covers the last BUSCA after the loop: asking again past the end leaves b
        // empty.
        EXPECT_EQ(r->var("b"), "") << "the listing has ended";
    }
    // An existing folder by name (how a script asks whether it exists), FIM, and the forms.
    EXPECT_EQ(run("seja u \"c:\\work\\OUTRA\"\nbusca b dir u"), 0);
    // BUSCA DIR on a full path in another case gives the folder's own name, "Outra".
    EXPECT_EQ(r->var("b"), "Outra");
    // FIM ends the listing, so the next-name form that follows gives "".
    EXPECT_EQ(run("busca b \"*.txt\"\nbusca b fim\nbusca b proximo"), 0);
    EXPECT_EQ(r->var("b"), "");
    EXPECT_EQ(run("busca b dir"), 0);
    EXPECT_EQ(r->var("b"), "C:\\work");
    for (auto script : {"busca", "busca b", "busca b proximo x", "busca b \"*\" x", "busca 5 \"*\""}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(run(script), 1);
    }
    EXPECT_EQ(run("busca b \"" + std::string(513, '?') + "\""), 1) << "patterns are at most 512 characters";
}

TEST_F(FileCommands, FileSizesInBytesAndReadableUnits) {
    put("1536.bin", std::string(1536, 'a'));
    put("500.bin", std::string(500, 'a'));
    // The last line's extra operand after the variable is accepted, since the script ends
    // normally.
    ASSERT_EQ(run("tamarq \"1536.bin\" t\nhtamarq \"1536.bin\" h\nhtamarq \"500.bin\" $q\ntamarq \"500.bin\" $n extra"), 0);
    EXPECT_EQ(r->var("t"), "1536");
    EXPECT_EQ(r->var("h"), "1,50KB");
    EXPECT_EQ(r->var("$q"), "500,00 B");
    EXPECT_EQ(r->var("$n"), "500");
    fs::create_directories(work() / "pasta");
    for (auto script : {"tamarq \"falta\" t", "htamarq \"falta\" t", "tamarq \"pasta\" t", "tamarq \"500.bin\"", "htamarq"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(run(script), 1);
    }

    struct Case {
        int64_t bytes;
        std::string_view separator, text;
    } cases[] = {
        {0, ",", "0,00 B"},
        {1023, ".", "1023.00 B"},
        {1024, ",", "1,00KB"},
        {1048576 + 524288, ",", "1,50 MB"},
        {int64_t{1} << 30, ",", "1,00GB"},
        {int64_t{3} << 40, ".", "3.00 TB"},
        {int64_t{1} << 50, ",", "1,00"},
    };
    for (const auto& c : cases) EXPECT_EQ(readableSize(c.bytes, c.separator), c.text) << c.bytes;
}

TEST_F(FileCommands, LebyteTakesBytesByOffset) {
    std::string f = allBytes(20);
    put("f", f);
    struct Case {
        std::string_view script;
        std::string expected;
    } cases[] = {
        {"lebyte \"f\" 0 10", f.substr(0, 10)},
        {"lebyte \"f\" 5 5", f.substr(5, 1)},
        {"lebyte \"f\" 5 6", f.substr(5, 1)},
        {"lebyte \"f\" 15 100", f.substr(15)},
        {"lebyte \"f\" 19 19", f.substr(19)},
        {"seja a 2\nseja b \"4\"\nlebyte \"F\" a b", f.substr(2, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script));
        // Each case needs an empty buffer and no binary file open. The output is removed
        // afterwards because CRIABIN refuses an existing file.
        fresh();
        ASSERT_EQ(run("criabin \"out\"\n" + std::string(c.script) + "\ngravabytes\nfechabin"), 0);
        EXPECT_EQ(get("out"), c.expected);
        fs::remove(work() / "out");
    }
    // Each fails: start after end, a negative start, a start past the last byte (20 of 20), a
    // missing operand, non-numeric or decimal text, and a missing file.
    for (auto script : {"lebyte \"f\" 6 5", "lebyte \"f\" -1 3", "lebyte \"f\" 20 21", "lebyte \"f\" 0", "lebyte \"f\" a 3",
                        "lebyte \"f\" \"1.5\" 3", "lebyte \"falta\" 0 1"}) {
        SCOPED_TRACE(script);
        fresh();
        EXPECT_EQ(run(std::string("escrevebyte \"k\"\n") + script), 2);
        EXPECT_EQ(r->interp().fileState.bytes.filled(), "k") << "a failing LEBYTE appends nothing";
    }
}

TEST_F(FileCommands, OneBinaryFileAtATime) {
    put("existe", "old");
    // CRIABIN refuses an existing file and leaves its bytes alone.
    EXPECT_EQ(run("criabin \"existe\""), 1);
    EXPECT_EQ(get("existe"), "old");
    // A second CRIABIN fails and the first file stays open.
    EXPECT_EQ(run("criabin \"um\"\ncriabin \"dois\""), 2);
    EXPECT_FALSE(fs::exists(work() / "dois"));
    EXPECT_EQ(run("escrevebyte \"abc\"\ngravabytes\nescrevebyte \"zz\"\nlimpabytes\nescrevebyte \"d\"\ngravabytes\nfechabin"), 0);
    // "zz" was thrown away by LIMPABYTES. The first GRAVABYTES had already emptied the buffer, so
    // the file gets "abc" and then "d".
    EXPECT_EQ(get("um"), "abcd");
    EXPECT_EQ(r->interp().fileState.bytes.fill(), 0u);
    // Without an open binary file, GRAVABYTES and FECHABIN fail; ESCREVEBYTE and CRIABIN fail for
    // lacking an operand.
    for (auto script : {"gravabytes", "fechabin", "escrevebyte", "criabin"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(run(script), 1);
    }
    // LIMPABYTES ignores whatever operands follow it.
    EXPECT_EQ(run("limpabytes qualquer coisa"), 0);
    EXPECT_EQ(run("criabin \"\""), 1);
}

TEST(ByteBuffer, NeverGoesPastItsCapacity) {
    // 134217728 is 128 times 1048576.
    EXPECT_EQ(ByteBuffer().capacity(), 134217728u);
    ByteBuffer b(10);
    ASSERT_NE(b.extend(7), nullptr);
    // Trace: 7 bytes are taken, so "abcd" would need 11 of 10 and nothing is added; "abc" then
    // fills it to exactly 10.
    EXPECT_FALSE(b.append("abcd")) << "bytes that do not fit are refused whole";
    EXPECT_EQ(b.fill(), 7u);
    EXPECT_EQ(b.extend(4), nullptr);
    EXPECT_TRUE(b.append("abc"));
    EXPECT_TRUE(b.full());
    EXPECT_FALSE(b.append("d"));
    EXPECT_EQ(b.filled().substr(7), "abc");
    b.discard();
    EXPECT_EQ(b.fill(), 0u);
}

TEST_F(FileCommands, AFullBufferRefusesMoreBytes) {
    put("f", allBytes(20));
    put("g", allBytes(25));
    r->interp().fileState.bytes = ByteBuffer(24);
    EXPECT_EQ(run("escrevebyte \"0123456789abcdefghij\"\nescrevebyte \"vwxyz\""), 2);
    // Only 4 bytes of room remain, and 5 are asked for.
    EXPECT_EQ(run("lebyte \"f\" 0 5"), 1) << "more than the room left";
    EXPECT_EQ(run("lebyte \"f\" 0 4\nlebyte \"f\" 0 1"), 2) << "the buffer is full";
    EXPECT_EQ(r->interp().fileState.bytes.filled(), "0123456789abcdefghij" + allBytes(4));
    EXPECT_EQ(run("limpabytes\nlebyte \"g\" 0 1"), 2) << "a file larger than the buffer";
}

}  // namespace
}  // namespace oralix::testing
