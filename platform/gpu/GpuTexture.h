#pragma once
// A texture on a GPU context. Textures take premultiplied BGRA bytes, rows top
// first; the shaders read them through the samplers fs0 .. fs7.

#include "platform/gpu/GpuResource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class GpuContext;
class PixelBuffer;

class GpuTexture : public GpuResource {
    PLATFORM_CLASS(GpuTexture, GpuResource)
public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool rectangle() const { return rectangle_; }
    // Premultiplied BGRA bytes, rows top first, width * height * 4 of them
    // from byteOffset. Mip level 0 only (the textures have no mipmaps).
    void uploadFromBytes(const std::vector<uint8_t>& bgra, size_t byteOffset = 0);
    void uploadFromBytes(const uint8_t* bgra, size_t size);
    // The same from rows that stand rowBytes apart (a multiple of 4, at least
    // width * 4): the top-left area of a wider picture, read where it is.
    // size counts from the first byte to the end of what may be read.
    void uploadFromRows(const uint8_t* bgra, size_t rowBytes, size_t size);
    // A pixel buffer of the texture's size.
    void uploadFromPixelBuffer(const PixelBuffer& source);

    // A released texture leaves its storage to the context, for the next
    // texture of its size (see GpuContext::pooledTextures).
    ~GpuTexture() override;
    void dispose() override;

protected:
    GpuTexture(GpuContext* owner, int width, int height, bool rectangle);

private:
    // None: made by the first upload, which fills all of it. Former: taken
    // over from a released texture, still holding its pixels. Own: filled
    // here. A texture drawn before any upload is cleared then.
    enum class Storage : uint8_t { None, Former, Own };
    void ensureStorage();
    // The whole texture from tightly packed or row-length-spaced pixels in
    // the upload format; null only for fresh storage.
    void fill(const uint8_t* pixels);
    void leaveStorage();
    int width_, height_;
    bool rectangle_;
    Storage storage_ = Storage::None;
    friend class GpuContext;
};

}  // namespace platform
