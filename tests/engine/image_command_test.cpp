// IMAGEM through the interpreter: its operand forms, the quiet form, files that cannot be shown,
// and what the user hears where the display shows no pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/script_cases.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_pictures.h"

namespace oralix::testing {
namespace {

// The pictures of the cases, in C:\fotos of the run's own home: a 3 x 2 bitmap, an 8 x 4 JPEG
// under two spellings of its extension, a damaged JPEG, a truncated bitmap, and a bitmap that
// is named as a JPEG (the name decides how a file is read).
void imagePutPictures(ScriptRun& r) {
    // Each script-style name is mapped to the host through the run's own drives, so the files land
    // where IMAGEM looks for them.
    auto put = [&r](std::string_view name, const std::string& bytes) {
        TempHome::write(r.sys().drives.hostPath(std::string("c:\\fotos\\").append(name)), bytes);
    };
    std::string jpeg = solidJpeg(8, 4, {0, 200, 0});
    std::string bmp = solidBmp(3, 2, {255, 0, 0});
    put("a.bmp", bmp);
    put("b.jpg", jpeg);
    put("c.JPEG", jpeg);
    // Half the JPEG is cut off, and the bitmap is one byte short.
    put("ruim.jpg", jpeg.substr(0, jpeg.size() / 2));
    put("curto.bmp", bmp.substr(0, bmp.size() - 1));
    put("bmp.jpg", bmp);
}

// Builds the text that pictureRecord() should give: five key=value lines, each ending in a
// newline. For example, ("a", 10, 20, 3, 2) gives "arquivo=a\nx=10\ny=20\nlargura=3\naltura=2\n".
std::string imageRecord(std::string_view file, int x, int y, int width, int height) {
    return "arquivo=" + std::string(file) + "\nx=" + std::to_string(x) + "\ny=" + std::to_string(y) +
           "\nlargura=" + std::to_string(width) + "\naltura=" + std::to_string(height) + "\n";
}

struct ImageCase {
    std::string_view script;
    int failLine;            // 0: the script ends normally
    std::string_view cause;  // part of the failure's cause (Windows-1252)
    // An empty record means no picture is shown.
    std::string shown;       // the picture record afterwards
};

void expectImageCases(std::initializer_list<ImageCase> cases) {
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(std::string("script:\n") + std::string(c.script));
        // Each ScriptRun that inEachLineMemory hands over gets its own pictures before the script
        // runs.
        inEachLineMemory([&](ScriptRun& r) {
            imagePutPictures(r);
            ScriptResult res = r.run(c.script);
            if (c.failLine == 0) {
                EXPECT_EQ(res.outcome, Outcome::NormalEnd) << "stopped on line " << res.line << ": " << res.cause;
            } else {
                EXPECT_EQ(res.outcome, Outcome::RunTimeError);
                EXPECT_EQ(res.line, c.failLine);
                // Only part of the cause is matched, so the text that follows it, such as what
                // comes after "JPEG danificado (", is left open.
                EXPECT_NE(res.cause.find(c.cause), std::string::npos) << res.cause;
            }
            // The record is checked after failures as well, which is how the cases show that a
            // failed read leaves nothing shown.
            EXPECT_EQ(r.sys().console.pictureRecord(), c.shown);
        });
    }
}

TEST(ImageCommand, ShowsBitmapsAndJpegsWhereTold) {
    const std::string a = "c:\\fotos\\a.bmp";
    // The record keeps the name as the script wrote it, with the spaces inside the quotes dropped.
    // Coordinates may be negative, variables, or expressions: a = 7 and (a*2) = 14. The size comes
    // from the file. A & needs no space before it.
    expectImageCases({
        {"imagem \"c:\\fotos\\a.bmp\"", 0, "", imageRecord(a, 0, 0, 3, 2)},
        {"imagem \"c:\\fotos\\a.bmp\" 10 20", 0, "", imageRecord(a, 10, 20, 3, 2)},
        {"imagem    \"c:\\fotos\\a.bmp\"   -5    7   ", 0, "", imageRecord(a, -5, 7, 3, 2)},
        {"imagem \" c:\\fotos\\a.bmp \" 3 4", 0, "", imageRecord(a, 3, 4, 3, 2)},
        {"seja $f \"c:\\fotos\\b.jpg\"\nseja a 7\nimagem $f a (a*2)", 0, "", imageRecord("c:\\fotos\\b.jpg", 7, 14, 8, 4)},
        {"imagem \"c:\\fotos\\c.JPEG\" 1 2 &", 0, "", imageRecord("c:\\fotos\\c.JPEG", 1, 2, 8, 4)},
        {"imagem \"C:\\FOTOS\\B.JPG\"&", 0, "", imageRecord("C:\\FOTOS\\B.JPG", 0, 0, 8, 4)},
        // A later picture replaces the earlier one.
        {"imagem \"c:\\fotos\\a.bmp\"\nimagem \"c:\\fotos\\b.jpg\" 9 9", 0, "", imageRecord("c:\\fotos\\b.jpg", 9, 9, 8, 4)},
    });
}

TEST(ImageCommand, RemovesThePictureAloneAndWithAnEmptyName) {
    // A bare IMAGEM, an empty name, or a name of spaces alone removes the picture, even when
    // coordinates follow; with nothing shown, it still succeeds.
    expectImageCases({
        {"imagem \"c:\\fotos\\a.bmp\"\nimagem", 0, "", ""},
        {"imagem \"c:\\fotos\\a.bmp\"\nimagem   ", 0, "", ""},
        {"imagem \"c:\\fotos\\a.bmp\"\nimagem \"\"", 0, "", ""},
        {"imagem \"c:\\fotos\\a.bmp\"\nimagem \"   \" 5 5", 0, "", ""},
        {"imagem", 0, "", ""},
    });
}

TEST(ImageCommand, PicturesThatCannotBeShownFailUnlessQuiet) {
    // Missing files, a folder, damaged or short files, and a bitmap read as JPEG because of its
    // name all stop the script, and each leaves nothing shown.
    expectImageCases({
        {"imagem \"c:\\fotos\\nada.bmp\"", 1, "n\xE3o foi poss\xEDvel ler a imagem c:\\fotos\\nada.bmp: ", ""},
        {"imagem \"c:\\fotos\\nada.jpg\" 1 2", 1, "ler a imagem c:\\fotos\\nada.jpg", ""},
        {"imagem \"c:\\fotos\"", 1, "ler a imagem c:\\fotos", ""},
        {"imagem \"c:\\fotos\\ruim.jpg\"", 1, "JPEG danificado (", ""},
        {"imagem \"c:\\fotos\\curto.bmp\" 4 4", 1, "BMP truncado: c:\\fotos\\curto.bmp", ""},
        {"imagem \"c:\\fotos\\bmp.jpg\"", 1, "JPEG danificado (", ""},
        // The picture shown before is removed first: after a failure nothing is shown.
        {"imagem \"c:\\fotos\\a.bmp\"\nimagem \"c:\\fotos\\ruim.jpg\" 1 1", 2, "JPEG danificado (", ""},
        // The quiet form succeeds, and shows nothing.
        {"imagem \"c:\\fotos\\a.bmp\"\nimagem \"c:\\fotos\\nada.bmp\" &", 0, "", ""},
        {"imagem \"c:\\fotos\\a.bmp\"\nimagem \"c:\\fotos\\ruim.jpg\" 1 1 &", 0, "", ""},
        {"imagem \"c:\\fotos\\a.bmp\"\nimagem \"c:\\fotos\\curto.bmp\"&", 0, "", ""},
    });
}

TEST(ImageCommand, OperandErrorsFailEvenQuietAndKeepThePicture) {
    const std::string a = imageRecord("c:\\fotos\\a.bmp", 0, 0, 3, 2);
    const std::string show = "imagem \"c:\\fotos\\a.bmp\"\n";
    // Operand errors stop the script even in the quiet form. The earlier picture is still shown,
    // because these fail before anything is removed.
    expectImageCases({
        {show + "imagem \"c:\\fotos\\b.jpg\" 10", 2, "falta um n\xFAmero", a},
        {show + "imagem \"c:\\fotos\\b.jpg\" 10 x", 2, "n\xE3o \xE9 um n\xFAmero inteiro: (texto vazio)", a},
        {show + "imagem \"c:\\fotos\\b.jpg\" #1 10", 2, "valor inv\xE1lido: #1", a},
        {show + "imagem \"c:\\fotos\\b.jpg\" 1 2 3", 2, "texto a mais: 3", a},
        {show + "imagem \"c:\\fotos\\b.jpg\" 1 2 3 &", 2, "texto a mais: 3", a},
        {show + "imagem \"c:\\fotos\\b.jpg\" 1 \"z\" &", 2, "n\xE3o \xE9 um n\xFAmero inteiro: z", a},
        {show + "imagem &", 2, "falta um valor", a},
    });
}

// A display of the test's own: a window that shows pictures, or a terminal that cannot.
struct ImageTestDisplay : Display {
    explicit ImageTestDisplay(bool window) : window(window) {}
    void drawRun(int, int, std::string_view, Rgb, Rgb) override {}
    void present() override {}
    void setCaret(bool, int, int) override {}
    void setTitle(std::string_view) override {}
    void setMinimised(bool) override {}
    // The entry reads "WxH@x,y", plus " red" when the first pixel is pure red, which tells the 3 x
    // 2 bitmap apart from other pictures.
    void showPicture(const std::vector<Rgb>& pixels, int w, int h, int x, int y) override {
        shown.push_back(std::to_string(w) + "x" + std::to_string(h) + "@" + std::to_string(x) + "," + std::to_string(y) +
                        (pixels.empty() ? "" : pixels[0] == Rgb{255, 0, 0} ? " red" : " other"));
    }
    void removePicture() override { shown.push_back("removed"); }
    // The one flag decides both answers: a window shows pictures, and otherwise the display counts
    // as a terminal.
    bool showsPictures() const override { return window; }
    bool usesTerminal() const override { return !window; }
    bool window;
    std::vector<std::string> shown;
};

TEST(ImageCommand, WhereNoPictureCanBeShownTheUserHearsIt) {
    // The script shows a.bmp, then quietly fails on a missing file, then removes the picture with
    // a bare IMAGEM.
    const std::string script = "imagem \"c:\\fotos\\a.bmp\" 10 20\nimagem \"c:\\fotos\\nada.bmp\" &\nimagem";
    const std::string inTerminal = "Imagem n\xC3\xA3o pode ser mostrada no terminal.";
    const std::string withoutScreen = "Imagem n\xC3\xA3o pode ser mostrada sem tela.";
    {
        SCOPED_TRACE("window");
        ScriptRun r;
        imagePutPictures(r);
        ImageTestDisplay window(true);
        r.sys().console.attachDisplay(&window);
        ASSERT_EQ(r.run(script).outcome, Outcome::NormalEnd);
        // Each IMAGEM removes the picture before it reads the next.
        EXPECT_EQ(window.shown, (std::vector<std::string>{"removed", "3x2@10,20 red", "removed", "removed"}));
        EXPECT_EQ(r.spoken(), std::vector<std::string>{}) << "the window shows it: nothing to say";
        // The display is detached before it goes out of scope; it was declared after r, so it is
        // destroyed first.
        r.sys().console.attachDisplay(nullptr);
    }
    {
        SCOPED_TRACE("terminal");
        ScriptRun r;
        imagePutPictures(r);
        ImageTestDisplay terminal(false);
        r.sys().console.attachDisplay(&terminal);
        ASSERT_EQ(r.run(script).outcome, Outcome::NormalEnd) << "the script goes on";
        // The missing file is never read and the bare form shows nothing, so neither of them
        // speaks.
        EXPECT_EQ(r.spoken(), std::vector<std::string>{inTerminal}) << "said once, for the one picture read";
        r.sys().console.attachDisplay(nullptr);
    }
    {
        SCOPED_TRACE("without a screen");
        ScriptRun r;
        imagePutPictures(r);
        // With no display attached, the other message is spoken, once.
        ASSERT_EQ(r.run(script).outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.spoken(), std::vector<std::string>{withoutScreen});
    }
}

}  // namespace
}  // namespace oralix::testing
