// Decoding JPEG files with the Windows Imaging Component: the file's structure is walked first
// (its size checked against the limit, a file cut short refused), then WIC's JPEG decoder reads
// it from memory, grey pictures as 8-bit grey, the others converted to 24-bit RGB.
#include "platform/jpeg_picture.h"

#include <windows.h>
#include <wincodec.h>

#include <vector>

#include "platform/win32/com_ref.h"
#include "platform/win32/jpeg_structure.h"

namespace oralix {

namespace {

// COM for as long as one decoding lasts; a thread that has it already keeps it as it is (WIC
// works in either apartment).
class ComForDecoding {
public:
    ComForDecoding() : owned_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComForDecoding() {
        if (owned_) CoUninitialize();
    }
    ComForDecoding(const ComForDecoding&) = delete;
    ComForDecoding& operator=(const ComForDecoding&) = delete;

private:
    bool owned_;
};

// What the decoder's failure means, in the user's words.
bool damaged(HRESULT hr, std::string& why) {
    switch (hr) {
    case WINCODEC_ERR_BADHEADER:
        why = "JPEG danificado (cabe\xE7" "alho inv\xE1lido)";
        break;
    case WINCODEC_ERR_BADIMAGE:
    case WINCODEC_ERR_BADSTREAMDATA:
    case WINCODEC_ERR_STREAMREAD:
    case WINCODEC_ERR_STREAMNOTAVAILABLE:
        why = "JPEG danificado (dados da imagem inv\xE1lidos)";
        break;
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
    case WINCODEC_ERR_UNSUPPORTEDOPERATION:
    case WINCODEC_ERR_COMPONENTNOTFOUND:
        why = "JPEG danificado (formato que o decodificador do Windows n\xE3o l\xEA, " + resultCode(hr) + ")";
        break;
    case E_OUTOFMEMORY:
        why = "mem\xF3ria insuficiente para a imagem";
        break;
    default:
        why = "JPEG danificado (o decodificador do Windows recusou o arquivo, " + resultCode(hr) + ")";
    }
    return false;
}

std::string tooLarge(UINT width, UINT height) {
    return "imagem grande demais (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
}

}  // namespace

bool decodeJpeg(std::string_view file, Picture& out, std::string& why) {
    JpegSize size;
    if (!readJpegStructure(file, size, why)) {
        why = "JPEG danificado (" + why + ")";
        return false;
    }
    if (static_cast<size_t>(size.width) * static_cast<size_t>(size.height) > kMaxPicturePixels) {
        why = tooLarge(static_cast<UINT>(size.width), static_cast<UINT>(size.height));
        return false;
    }

    ComForDecoding com;
    ComRef<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.out()));
    if (FAILED(hr)) {
        why = "o decodificador de JPEG n\xE3o p\xF4" "de ser iniciado (" + resultCode(hr) + ")";
        return false;
    }
    // The stream reads the caller's bytes in place; nothing writes through it.
    ComRef<IWICStream> stream;
    if (FAILED(hr = factory->CreateStream(stream.out())) ||
        FAILED(hr = stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(file.data())), static_cast<DWORD>(file.size()))))
        return damaged(hr, why);
    // The JPEG decoder itself, whatever the bytes might pass for otherwise: the name decided.
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(hr = factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, decoder.out())) ||
        FAILED(hr = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) || FAILED(hr = decoder->GetFrame(0, frame.out())))
        return damaged(hr, why);
    UINT width = 0, height = 0;
    WICPixelFormatGUID format{};
    if (FAILED(hr = frame->GetSize(&width, &height)) || FAILED(hr = frame->GetPixelFormat(&format))) return damaged(hr, why);
    if (width == 0 || height == 0) {
        why = "JPEG danificado (imagem sem tamanho)";
        return false;
    }
    const size_t count = size_t{width} * size_t{height};
    if (count > kMaxPicturePixels) {
        why = tooLarge(width, height);
        return false;
    }

    // Grey pictures as their one channel, the others as RGB.
    const bool grey = IsEqualGUID(format, GUID_WICPixelFormat8bppGray);
    const UINT channels = grey ? 1 : 3;
    IWICBitmapSource* source = frame.get();
    ComRef<IWICFormatConverter> converter;
    if (!grey) {
        if (FAILED(hr = factory->CreateFormatConverter(converter.out())) ||
            FAILED(hr = converter->Initialize(frame.get(), GUID_WICPixelFormat24bppRGB, WICBitmapDitherTypeNone, nullptr, 0.0,
                                              WICBitmapPaletteTypeCustom)))
            return damaged(hr, why);
        source = converter.get();
    }
    std::vector<BYTE> samples(count * channels);
    if (FAILED(hr = source->CopyPixels(nullptr, width * channels, static_cast<UINT>(samples.size()), samples.data())))
        return damaged(hr, why);

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const BYTE* s = &samples[i * channels];
        out.pixels[i] = grey ? Rgb{s[0], s[0], s[0]} : Rgb{s[0], s[1], s[2]};
    }
    return true;
}

}  // namespace oralix
