// JPEG files made by Windows' own encoder (the Imaging Component), for the tests of the Windows
// build: the pictures test_pictures.h makes with libjpeg-turbo on Linux.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/win32/com_ref.h"

namespace oralix::testing {

// A JPEG file of the pixels (rows from the top) by WIC's encoder at its best quality: in colour,
// or with `grey` of their red channel as one grey channel. Empty when the encoder fails.
inline std::string wicJpegFile(int width, int height, const std::vector<Rgb>& pixels, bool grey = false) {
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    std::string file;
    {
        ComRef<IWICImagingFactory> factory;
        ComRef<IStream> memory;
        ComRef<IWICBitmapEncoder> encoder;
        ComRef<IWICBitmapFrameEncode> frame;
        ComRef<IPropertyBag2> options;
        WICPixelFormatGUID format = grey ? GUID_WICPixelFormat8bppGray : GUID_WICPixelFormat24bppBGR;
        const UINT channels = grey ? 1 : 3;
        std::vector<BYTE> samples;
        for (const Rgb& p : pixels) {
            if (grey) samples.push_back(p.r);
            else samples.insert(samples.end(), {p.b, p.g, p.r});
        }
        // The best quality, and no chroma subsampling, so that colours keep their edges (an
        // encoder that knows no such option keeps its own).
        PROPBAG2 names[2] = {};
        names[0].pstrName = const_cast<wchar_t*>(L"ImageQuality");
        names[1].pstrName = const_cast<wchar_t*>(L"JpegYCrCbSubsampling");
        VARIANT values[2];
        VariantInit(&values[0]);
        values[0].vt = VT_R4;
        values[0].fltVal = 1.0f;
        VariantInit(&values[1]);
        values[1].vt = VT_UI1;
        values[1].bVal = WICJpegYCrCbSubsampling444;
        const bool made =
            SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(factory.out()))) &&
            SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, memory.out())) &&
            SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.out())) &&
            SUCCEEDED(encoder->Initialize(memory.get(), WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(frame.out(), options.out())) &&
            (options->Write(1, &names[0], &values[0]), options->Write(1, &names[1], &values[1]), SUCCEEDED(frame->Initialize(options.get()))) &&
            SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
            SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, grey ? GUID_WICPixelFormat8bppGray : GUID_WICPixelFormat24bppBGR) &&
            SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * channels,
                                         static_cast<UINT>(samples.size()), samples.data())) &&
            SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
        HGLOBAL global = nullptr;
        if (made && SUCCEEDED(GetHGlobalFromStream(memory.get(), &global))) {
            STATSTG stat{};
            memory->Stat(&stat, STATFLAG_NONAME);
            const char* bytes = static_cast<const char*>(GlobalLock(global));
            if (bytes) file.assign(bytes, static_cast<size_t>(stat.cbSize.QuadPart));
            GlobalUnlock(global);
        }
    }
    if (com) CoUninitialize();
    return file;
}

}  // namespace oralix::testing
