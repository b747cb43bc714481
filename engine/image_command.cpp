// IMAGEM alone removes the picture; IMAGEM file [x y] [&] shows a picture file at pixel (x, y)
// of the console window. A name ending in .JPG or .JPEG is decoded as a JPEG in memory, any
// other as a bitmap file, and the picture goes straight to the console: no temporary file is
// written, so there is none to leave behind or to collide with another run's. Where the display
// cannot show pictures (the terminal, a run without a screen) the picture is still read and
// kept (a file that cannot be shown fails there as in the window), and the user hears that it
// is not shown.
#include "engine/image_command.h"

#include <cerrno>

#include "base/cp1252.h"
#include "base/text.h"
#include "console/bitmap_file.h"
#include "engine/operands.h"
#include "engine/system.h"
#include "platform/files.h"
#include "platform/jpeg_picture.h"
#include "platform/system_error_text.h"

namespace oralix {

namespace {

// Bytes read of a picture file at most: far above any picture of kMaxPicturePixels.
constexpr size_t kMaxPictureFileBytes = size_t{128} << 20;

constexpr std::string_view kNotInTerminal = "Imagem n\xE3o pode ser mostrada no terminal.";
constexpr std::string_view kNoScreen = "Imagem n\xE3o pode ser mostrada sem tela.";

bool isJpegName(std::string_view name) {
    return (name.size() >= 4 && equalsUpper(name.substr(name.size() - 4), ".JPG")) ||
           (name.size() >= 5 && equalsUpper(name.substr(name.size() - 5), ".JPEG"));
}

// Reads and decodes the picture file; false with the reason given to fail().
bool readPicture(System& sys, const std::string& name, Picture& picture) {
    std::string bytes;
    std::string path = sys.drives.hostPath(name);
    int error = path.empty() ? ENOENT : readFileAtMost(path, kMaxPictureFileBytes, bytes);
    if (error != 0) return fail(sys, "n\xE3o foi poss\xEDvel ler a imagem ", name + ": " + utf8ToCp1252(systemErrorText(error)));
    std::string why;
    bool decoded = isJpegName(name) ? decodeJpeg(bytes, picture, why) : decodeBitmap(bytes, picture, &why);
    return decoded || fail(sys, why + ": ", name);
}

}  // namespace

bool cmdImagem(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    Console& console = sys.console;
    rest = trim(rest);
    if (rest.empty()) {
        console.removeBitmap();
        return true;
    }
    // The quiet form: a picture that cannot be shown is no failure.
    bool quiet = false;
    if (rest.back() == '&') {
        rest = trim(rest.substr(0, rest.size() - 1));
        quiet = true;
    }
    std::string name;
    if (!readValue(in, rest, name)) return false;
    std::optional<int32_t> x = 0, y = 0;
    if (!rest.empty()) {
        if (!readIntegerValue(in, rest, x) || !x) return false;
        if (!readIntegerValue(in, rest, y) || !y) return false;
        rest = trim(rest);
        if (!rest.empty()) return fail(in, kSurplusText, rest);
    }
    console.removeBitmap();
    name = std::string(trim(name));
    if (name.empty()) return true;

    Picture picture;
    if (!readPicture(sys, name, picture)) return quiet;
    console.setBitmap(std::move(picture), name);
    console.drawBitmapAt(*x, *y);
    if (!console.showsPictures()) sys.speech.speak(console.usesTerminal() ? kNotInTerminal : kNoScreen);
    return true;
}

}  // namespace oralix
