// Decoding JPEG files with TurboJPEG.
#include "platform/jpeg_picture.h"

#include <turbojpeg.h>

#include <cstdint>
#include <memory>

namespace oralix {

namespace {

// Lets the unique_ptr destroy the TurboJPEG handle on every return path of decodeJpeg.
struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// Always false, so callers can return it directly; the reason is this handle's latest error text.
bool damaged(tjhandle handle, std::string& why) {
    why = "JPEG danificado (";
    why += tjGetErrorStr2(handle);
    why += ")";
    return false;
}

}  // namespace

bool decodeJpeg(std::string_view file, Picture& out, std::string& why) {
    std::unique_ptr<void, HandleCloser> owner(tjInitDecompress());
    tjhandle handle = owner.get();
    if (!handle) {
        why = "o decodificador de JPEG n\xE3o p\xF4" "de ser iniciado";
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const auto size = static_cast<unsigned long>(file.size());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    // Only the header is read here, so size and colour space are known before any pixel memory is
    // allocated.
    if (tjDecompressHeader3(handle, bytes, size, &width, &height, &subsampling, &colourSpace) != 0) return damaged(handle, why);
    if (width <= 0 || height <= 0) {
        why = "JPEG danificado (cabe\xE7" "alho incompleto)";  // what the decoder takes of a cut header
        return false;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The pixel count is checked before the sample buffer is sized, e.g. 4000 x 3000 = 12,000,000
    // pixels.
    if (count > kMaxPicturePixels) {
        why = "imagem grande demais (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
        return false;
    }
    // The decoder's 8-bit output for grey pictures, three channels for the others.
    const bool grey = colourSpace == TJCS_GRAY;
    const int channels = grey ? 1 : 3;
    std::vector<unsigned char> samples(count * static_cast<size_t>(channels));
    // A pitch of width x channels packs rows with no padding; TJFLAG_STOPONWARNING turns warnings
    // such as a truncated stream into failure.
    if (tjDecompress2(handle, bytes, size, samples.data(), width, width * channels, height, grey ? TJPF_GRAY : TJPF_RGB,
                      TJFLAG_STOPONWARNING) != 0)
        return damaged(handle, why);

    out.width = width;
    out.height = height;
    out.pixels.resize(count);
    // A grey sample is copied into R, G and B alike; colour samples are read three at a time.
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = &samples[i * static_cast<size_t>(channels)];
        out.pixels[i] = grey ? Rgb{s[0], s[0], s[0]} : Rgb{s[0], s[1], s[2]};
    }
    return true;
}

}  // namespace oralix
