// JPEG files decoded into a picture, through libjpeg-turbo's TurboJPEG interface: its errors come
// back as return values, so a damaged file is a failure with the library's reason and never
// ends the program (libjpeg's own default handler would exit).
#pragma once

#include <string>
#include <string_view>

#include "platform/picture.h"

namespace oralix {

// Decodes the bytes of a JPEG file. A grey-scale JPEG is decoded as one 8-bit channel and shown
// as grey levels; colour ones as 24-bit RGB. False, with the reason (Windows-1252) in `why`, for
// anything the decoder reports, warnings included (a truncated file is damaged, not shown
// half grey), and for a picture larger than kMaxPicturePixels.
bool decodeJpeg(std::string_view file, Picture& out, std::string& why);

}  // namespace oralix
