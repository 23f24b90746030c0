/*
 * Brings pixels of several layouts into a GL texture. Byte, row and PixelBuffer uploads all end in
 * uploadFromRows, which checks sizes and converts what the driver cannot read, then in fill, which
 * creates or overwrites the storage. Storage is none, its own, or taken over from a former
 * texture, and that state decides how fill and ensureStorage work. On release the storage is first
 * offered to the context's pool.
 */
#include "platform/gpu/GpuTexture.h"

#include "platform/display/PixelBuffer.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuGl.h"

#include <cstring>
#include <utility>

namespace platform {

using namespace gpugl;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuTexture, "platform.gpu")

GpuTexture::GpuTexture(GpuContext* owner, int width, int height, bool rectangle)
    : GpuResource(owner, Kind::Texture), width_(width), height_(height), rectangle_(rectangle) {}

GpuTexture::~GpuTexture() { leaveStorage(); }

void GpuTexture::dispose() {
    // Must come first: the base dispose deletes the name and marks the object disposed, after
    // which nothing can be pooled.
    leaveStorage();
    GpuResource::dispose();
}

void GpuTexture::leaveStorage() {
    if (!name_ || storage_ == Storage::None || !alive()) return;
    // Once the pool has taken the name, zero keeps freeName from deleting it; if refused, the name
    // stays for freeName.
    if (owner_.get()->poolTexture(name_, width_, height_)) name_ = 0;
}

void GpuTexture::uploadFromBytes(const std::vector<uint8_t>& bgra, size_t byteOffset) {
    // An offset equal to the size passes and leaves 0 bytes, which uploadFromRows refuses unless
    // the texture is empty.
    if (byteOffset > bgra.size()) {
        gpuLog("texture upload: byte offset past the end");
        return;
    }
    uploadFromBytes(bgra.data() + byteOffset, bgra.size() - byteOffset);
}

void GpuTexture::uploadFromBytes(const uint8_t* bgra, size_t size) {
    uploadFromRows(bgra, static_cast<size_t>(width_) * 4, size);
}

void GpuTexture::uploadFromRows(const uint8_t* bgra, size_t rowBytes, size_t size) {
    if (!usable("texture upload")) return;
    const size_t row = static_cast<size_t>(width_) * 4;
    // The last row needs no padding: 3 by 2 pixels in rows of 16 bytes need 16 + 12 = 28 bytes.
    const size_t need = height_ > 0 ? (static_cast<size_t>(height_) - 1) * rowBytes + row : 0;
    // Row bytes must be a multiple of 4 because GL takes the row length in pixels.
    if (rowBytes < row || rowBytes % 4 != 0 || size < need) {
        gpuLog("texture upload: " + std::to_string(size) + " bytes in rows of " + std::to_string(rowBytes) + " for a " +
               std::to_string(width_) + " by " + std::to_string(height_) + " texture");
        return;
    }
    // Spaced rows are packed only for a driver that cannot read them in place.
    std::vector<uint8_t> packed;
    const bool bgraUpload = glhost::hasBgraUpload();
    // A driver without BGRA uploads needs a converted copy anyway, so its rows are packed here
    // too.
    if (rowBytes != row && (!bgraUpload || !glhost::hasRowLengthUpload())) {
        packed.resize(row * static_cast<size_t>(height_));
        for (size_t y = 0; y < static_cast<size_t>(height_); ++y)
            std::memcpy(packed.data() + y * row, bgra + y * rowBytes, row);
        bgra = packed.data();
        rowBytes = row;
    }
    std::vector<uint8_t> rgba;
    if (!bgraUpload) {
        // Drivers without BGRA uploads get the bytes in RGBA order.
        if (packed.empty())
            rgba.assign(bgra, bgra + need);
        else
            rgba = std::move(packed);
        // Swaps blue and red in each pixel: 10, 20, 30, 255 becomes 30, 20, 10, 255.
        for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
        bgra = rgba.data();
    }
    const bool spaced = rowBytes != row;
    if (spaced) glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, static_cast<GLint>(rowBytes / 4));
    fill(bgra);
    // The row length is context-wide state; left set, it would skew later uploads.
    if (spaced) glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, 0);
}

// Takes tightly packed rows, or spaced ones with the row length already set. Null pixels are for
// Storage::None alone, where glTexImage2D just reserves the storage.
void GpuTexture::fill(const uint8_t* pixels) {
    aboutToChange();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLenum fmt = glhost::hasBgraUpload() ? GL_BGRA_EXT : GL_RGBA;
    // Storage there is already is filled whole, which leaves nothing of
    // what it held before.
    if (storage_ == Storage::None)
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fmt), width_, height_, 0, fmt, GL_UNSIGNED_BYTE, pixels);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, fmt, GL_UNSIGNED_BYTE, pixels);
    storage_ = Storage::Own;
}

void GpuTexture::ensureStorage() {
    if (storage_ == Storage::Own) return;
    // Fresh storage comes cleared; storage taken over is cleared here.
    std::vector<uint8_t> zeros;
    if (storage_ == Storage::Former) zeros.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    // Former storage goes through glTexSubImage2D, which needs real pixels, hence the zeros.
    fill(zeros.empty() ? nullptr : zeros.data());
}

void GpuTexture::uploadFromPixelBuffer(const PixelBuffer& source) {
    // Sizes must match exactly; nothing is scaled or cropped.
    if (source.width() != width_ || source.height() != height_) {
        gpuLog("texture upload: a " + std::to_string(source.width()) + " by " + std::to_string(source.height()) +
               " buffer for a " + std::to_string(width_) + " by " + std::to_string(height_) + " texture");
        return;
    }
    std::vector<uint8_t> bgra(static_cast<size_t>(width_) * height_ * 4);
    source.copyToBGRA(bgra.data(), true);
    uploadFromBytes(bgra);
}

}  // namespace platform
