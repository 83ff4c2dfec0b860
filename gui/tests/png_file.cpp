/*
 * Decodes a PNG into a PngImage through the Windows Imaging Component: a factory makes a decoder
 * for the file, its first frame gives the size, and a format converter turns that frame into
 * 24-bit BGR pixels copied into the image.
 */
#include "png_file.h"

#include <ole2.h>
#include <wincodec.h>

bool readPng(const std::string& path, PngImage& image) {
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    std::wstring wide(path.begin(), path.end());
    // The && chain stops at the first failing step, so later pointers stay null.
    bool ok =
        SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(frame->GetSize(&image.width, &image.height)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                        nullptr, 0, WICBitmapPaletteTypeCustom));
    if (ok) {
        // Rows are packed with a stride of width*3 and no padding; a 320x240 shot takes 230400
        // bytes.
        image.bgr.resize(static_cast<size_t>(image.width) * image.height * 3);
        ok = SUCCEEDED(converter->CopyPixels(
            nullptr, image.width * 3, static_cast<UINT>(image.bgr.size()), image.bgr.data()));
    }
    // Only objects actually created are released.
    if (converter) converter->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    if (factory) factory->Release();
    return ok;
}
