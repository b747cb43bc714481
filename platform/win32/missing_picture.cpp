// JPEG pictures on Windows until WIC comes: every file fails, with the reason.
#include "platform/jpeg_picture.h"
#include "platform/win32/missing_facility.h"

namespace oralix {

bool decodeJpeg(std::string_view, Picture&, std::string& why) {
    why = notYetOnWindows("a leitura de imagens JPEG");
    return false;
}

}  // namespace oralix
