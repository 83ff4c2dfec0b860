/*
 * Copies what the screen shows of a window's client area into a 24-bit top-down DIB section, then
 * encodes those rows as a PNG file through the Windows Imaging Component. saveEditorScreenshot
 * does the GDI side: it blits from the screen DC at the client area's screen origin, flushes GDI
 * so the pixels are in memory, and hands the row buffer to writePng. writePng creates the imaging
 * factory through COM and chains each encoder step, so the first failing step ends the write.
 */
#include "editor_screenshot.h"

#include <ole2.h>
#include <wincodec.h>

namespace {

// Spelled out so plughost needs no imaging import library.
const GUID imagingFactoryClass = {
    0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
const GUID imagingFactoryId = {
    0xec5ec8a9, 0xc395, 0x4314, {0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70}};
const GUID pngContainer = {
    0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};
const GUID bgr24Format = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};

// A COM interface pointer, released when it goes out of scope.
template <typename Interface>
class ComPointer {
   public:
    ComPointer() = default;
    ~ComPointer() {
        if (pointer_) pointer_->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    // The address of the held pointer, for COM calls that fill it in as an out-parameter.
    Interface** receive() { return &pointer_; }

   private:
    Interface* pointer_ = nullptr;
};

// Writes top-down 24-bit rows, each padded to 4 bytes as GDI lays them out.
bool writePng(const std::string& path, BYTE* rows, int width, int height) {
    // Each row takes 3 bytes a pixel, rounded up to a multiple of 4: a width of 5 gives 15 bytes
    // and a stride of 16.
    UINT stride = static_cast<UINT>(((width * 3) + 3) & ~3);
    std::wstring wide(path.size() + 1, L'\0');
    // The path goes through the ANSI code page; the -1 length converts the terminator too, which
    // the extra element of wide has room for.
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    // SetPixelFormat may replace the format with the nearest one the encoder takes, so the
    // IsEqualGUID check below keeps rows from being written in a layout the frame did not accept.
    GUID format = bgr24Format;
    // Declared in this order so they are released frame first, factory last.
    ComPointer<IWICImagingFactory> factory;
    ComPointer<IWICStream> stream;
    ComPointer<IWICBitmapEncoder> encoder;
    ComPointer<IWICBitmapFrameEncode> frame;
    // && stops at the first failing step, and whatever pointers were filled by then are released
    // on return.
    return SUCCEEDED(CoCreateInstance(imagingFactoryClass, nullptr, CLSCTX_INPROC_SERVER,
                                      imagingFactoryId,
                                      reinterpret_cast<void**>(factory.receive()))) &&
           SUCCEEDED(factory->CreateStream(stream.receive())) &&
           SUCCEEDED(stream->InitializeFromFilename(wide.c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(factory->CreateEncoder(pngContainer, nullptr, encoder.receive())) &&
           SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder->CreateNewFrame(frame.receive(), nullptr)) &&
           SUCCEEDED(frame->Initialize(nullptr)) &&
           SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
           SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, bgr24Format) &&
           SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride,
                                        stride * static_cast<UINT>(height), rows)) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

bool saveEditorScreenshot(const std::string& path, HWND window, int width, int height,
                          std::string& error) {
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP shot = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool saved = false;
    if (memory && shot) {
        HGDIOBJ old = SelectObject(memory, shot);
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        // The DC's original bitmap goes back in, so that the memory DC and the section can each be
        // deleted afterwards.
        SelectObject(memory, old);
        // GDI may batch the BitBlt; flushing makes sure the copied pixels are in bits before
        // writePng reads them.
        GdiFlush();
        saved = writePng(path, static_cast<BYTE*>(bits), width, height);
        if (!saved) error = "could not write the PNG '" + path + "'";
    } else {
        error = "could not capture the editor window";
    }
    if (shot) DeleteObject(shot);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return saved;
}
