#include "platform/net/ImageDecode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace platform {

namespace {

struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

void quiet(j_common_ptr) {}

// Damage jumps back to the caller's setjmp instead of ending the process.
void routeErrors(jpeg_decompress_struct& info, JpegError& err) {
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onJpegError;
    err.base.output_message = quiet;
}

// The decoder reports damage by a long jump, so this keeps only trivially
// destructible locals. Without pixels it reads the size alone; with them
// (w x h, sized by the caller from a first call) it decodes into them.
bool jpegRead(const uint8_t* bytes, size_t size, int* w, int* h, uint32_t* px, uint8_t* row) {
    jpeg_decompress_struct info;
    JpegError err;
    routeErrors(info, err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    if (ok && px) {
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        size_t width = static_cast<size_t>(*w);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {row};
            size_t y = info.output_scanline;
            jpeg_read_scanlines(&info, rows, 1);
            for (size_t x = 0; x < width; ++x) {
                const uint8_t* p = row + x * 3;
                px[y * width + x] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            }
        }
        jpeg_finish_decompress(&info);
    } else {
        *w = static_cast<int>(info.image_width);
        *h = static_cast<int>(info.image_height);
    }
    jpeg_destroy_decompress(&info);
    return ok;
}

}  // namespace

Ref<PixelBuffer> decodeJPEG(const uint8_t* bytes, size_t size) {
    if (size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return nullptr;
    int w = 0, h = 0;
    if (!jpegRead(bytes, size, &w, &h, nullptr, nullptr) || !PixelBuffer::validSize(w, h)) return nullptr;
    auto out = make<PixelBuffer>(w, h, false, 0xFF000000);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    if (!jpegRead(bytes, size, &w, &h, out->data(), row.data())) return nullptr;
    out->changed();
    return out;
}

Ref<PixelBuffer> decodeImage(const uint8_t* bytes, size_t size) {
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::equal(pngSignature, pngSignature + 8, bytes)) return PixelBuffer::decodePNG(bytes, size);
    return decodeJPEG(bytes, size);
}

}  // namespace platform
