// The picture readers of IMAGEM: any bytes, read as a bitmap file and as a JPEG, are refused
// with a reason or give a picture whose pixels match its size and stay within the bound.
#include "console/bitmap_file.h"
#include "fuzz/fuzz_check.h"
#include "platform/jpeg_picture.h"

using namespace oralix;

namespace {

void checkPicture(bool decoded, const Picture& p, const std::string& why) {
    if (!decoded) {
        fuzz::check(!why.empty(), "a refusal gives its reason");
        return;
    }
    fuzz::check(p.width > 0 && p.height > 0, "a picture has pixels");
    fuzz::check(p.pixels.size() == static_cast<size_t>(p.width) * static_cast<size_t>(p.height), "one colour per pixel");
    fuzz::check(p.pixels.size() <= kMaxPicturePixels, "within the bound");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = fuzz::asText(data, size);
    Picture bitmap;
    std::string why;
    checkPicture(decodeBitmap(bytes, bitmap, &why), bitmap, why);
    Picture jpeg;
    why.clear();
    checkPicture(decodeJpeg(bytes, jpeg, why), jpeg, why);
    return 0;
}
