#pragma once
// The GPU drawing context over OpenGL ES, as granted by a GpuSlot.
//
// Profiles: "baseline" and "baselineExtended" are OpenGL ES 2 level (shading
// language GLSL ES 1.00); "standard" and "standardExtended" are OpenGL ES 3
// level (GLSL ES 1.00 or 3.00). The best profile of the list that the driver
// supports is granted.
//
// Drawing goes to the back buffer; present() makes it the frame that the
// runtime shows (under the display tree) and leaves the back buffer to be
// cleared for the next frame. GL types stay in the .cpp files.

#include "platform/core/Notifier.h"
#include "platform/gpu/GpuIndexBuffer.h"
#include "platform/gpu/GpuProgram.h"
#include "platform/gpu/GpuResource.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuVertexBuffer.h"
#include "platform/gpu/PresentedFrame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GpuSlot;
class PixelBuffer;

enum class GpuProgramType : uint8_t { Vertex, Fragment };
enum class GpuVertexFormat : uint8_t { Float1, Float2, Float3, Float4, Bytes4 };
// "float1", "float2", "float3", "float4", "bytes4"; false for any other text.
bool gpuVertexFormatFromName(std::string_view name, GpuVertexFormat& out);

class GpuContext : public Notifier {
    PLATFORM_CLASS(GpuContext, Notifier)
public:
    static constexpr int kVertexRegisters = 128;
    static constexpr int kFragmentRegisters = 28;
    static constexpr int kSlots = 8;
    static constexpr int kMaxTextureSize = 4096;

    ~GpuContext() override;

    const std::string& profile() const { return profile_; }
    // Renderer, version and vendor of the driver.
    const std::string& driverInfo() const { return driverInfo_; }
    // OpenGL ES major version behind the profile (2 or 3).
    int shaderLevel() const { return level_; }
    // False once disposed or lost.
    bool alive() const;

    // Off by default; when on, each call checks the driver's error state and
    // logs what it finds.
    bool enableErrorChecking = false;

    void configureBackBuffer(int width, int height, int antiAlias, bool enableDepthAndStencil = true);
    int backBufferWidth() const { return bbWidth_; }
    int backBufferHeight() const { return bbHeight_; }

    // Usage "staticDraw" or "dynamicDraw".
    Ref<GpuVertexBuffer> createVertexBuffer(int numVertices, int data32PerVertex,
                                            std::string_view usage = "staticDraw");
    Ref<GpuIndexBuffer> createIndexBuffer(int numIndices, std::string_view usage = "staticDraw");
    // A square texture with a power-of-two side (format "bgra").
    Ref<GpuTexture> createTexture(int width, int height, std::string_view format = "bgra");
    // Any size up to the maximum (format "bgra").
    Ref<GpuTexture> createRectangleTexture(int width, int height, std::string_view format = "bgra");
    Ref<GpuProgram> createProgram();

    void setProgram(GpuProgram* program);
    // numRegisters -1: as many whole registers as the data holds.
    void setProgramConstantsFromVector(GpuProgramType type, int firstRegister, const std::vector<float>& data,
                                       int numRegisters = -1);
    // `m` is column-major (m[column * 4 + row]). Transposed puts row i of the
    // matrix into register first + i, so that dot products with the registers
    // give matrix times vector; otherwise column i goes there.
    void setProgramConstantsFromMatrix(GpuProgramType type, int firstRegister, const std::array<float, 16>& m,
                                       bool transposed = false);
    // Reads the constants back (for tests and freeze frames of state).
    std::array<float, 4> programConstant(GpuProgramType type, int reg) const;
    // bufferOffset in 32-bit units from the start of each vertex; null unbinds.
    void setVertexBufferAt(int index, GpuVertexBuffer* buffer, int bufferOffset = 0,
                           GpuVertexFormat format = GpuVertexFormat::Float4);
    void setTextureAt(int sampler, GpuTexture* texture);
    // "zero", "one", "sourceAlpha", "oneMinusSourceAlpha", "sourceColor",
    // "oneMinusSourceColor", "destinationAlpha", "oneMinusDestinationAlpha",
    // "destinationColor", "oneMinusDestinationColor".
    void setBlendFactors(std::string_view source, std::string_view destination);
    // "always", "never", "less", "lessEqual", "equal", "greaterEqual", "greater", "notEqual".
    void setDepthTest(bool depthMask, std::string_view passCompareMode);
    // "none", "back", "front", "frontAndBack"; counter-clockwise triangles face front.
    void setCulling(std::string_view triangleFaceToCull);

    static constexpr uint32_t kClearColor = 1, kClearDepth = 2, kClearStencil = 4, kClearAll = 7;
    void clear(double red = 0, double green = 0, double blue = 0, double alpha = 1, double depth = 1,
               uint32_t stencil = 0, uint32_t mask = kClearAll);
    // numTriangles -1: all from firstIndex to the end.
    void drawTriangles(GpuIndexBuffer* indexBuffer, int firstIndex = 0, int numTriangles = -1);
    void present();
    // The part of the frame about to be drawn that differs from the last
    // presented one: back buffer pixels from the top-left, ends excluded,
    // given before the frame's first clear. Where the back buffer holds the
    // rest of the picture, the frame is cleared and drawn only there
    // (scissored), and the stage redraws only that part of the window. A
    // frame given none is drawn whole.
    void setFrameDamage(int x0, int y0, int x1, int y1);
    // How many frames were drawn only where they changed.
    uint64_t partialFrames() const { return partialFrames_; }
    // How many frames were presented on this context.
    uint64_t presentCount() const { return presents_; }
    // The last presented frame, for the stage compositor to show, with what
    // changed since the frame of version `since` (0: none shown).
    PresentedFrame presentedFrame(uint64_t since = 0) const;
    // How often a texture (not null) was set on a sampler.
    uint64_t textureBindCount() const { return textureBinds_; }
    // The storage of released textures, kept for new textures of the same
    // size: making a texture's storage afresh costs the driver far more than
    // filling it. At most kPooledTextures of them and kPooledBytes in all,
    // counting the storage of a texture made afresh, the oldest let go
    // first; all of it goes with the context.
    static constexpr int kPooledTextures = 4;
    static constexpr size_t kPooledBytes = size_t(64) << 20;
    int pooledTextures() const;
    size_t pooledBytes() const;
    // When set, every draw asked for appends the texture on sampler 0 and
    // its triangle count (for tests of batching).
    struct DrawCall {
        const GpuTexture* texture;
        int triangles;
    };
    std::vector<DrawCall>* drawRecord = nullptr;

    // The back buffer (before present) as RGBA bytes, rows top first; false
    // without a back buffer.
    bool drawToRgba(std::vector<uint8_t>& rgba, int& width, int& height);
    // The same as premultiplied BGRA bytes (the order of pixel buffers).
    bool drawToBgra(std::vector<uint8_t>& bgra, int& width, int& height);
    // Into a pixel buffer of the back buffer's size: an opaque buffer takes
    // the colours as they are, a transparent one with alpha undone. False,
    // with a log line, when the sizes differ.
    bool drawToBitmapData(PixelBuffer& target);

    // Frees everything made on the context. With recreate, the slot makes a
    // new context on a later frame and sends "contextCreated" again.
    void dispose(bool recreate = true);

public:
    using Factory = GpuSlot;  // contexts are requested from a slot

protected:
    GpuContext() = default;

private:
    friend class GpuSlot;
    friend class GpuResource;
    friend class GpuVertexBuffer;
    friend class GpuIndexBuffer;
    friend class GpuTexture;
    friend class GpuProgram;
    struct Impl;
    bool ready(const char* what) const;
    template <class R, class... A>
    Ref<R> track(A... args);
    Ref<GpuTexture> makeTexture(int width, int height, bool rectangle);
    // False when the storage is not kept (the caller frees the name).
    bool poolTexture(uint32_t name, int width, int height);
    uint32_t takePooledTexture(int width, int height);
    void applyState();
    void releaseAll();
    // Makes the draws held back while this frame matched the front buffer's.
    void settleDeferred();
    void checkErrors(const char* what);
    uint64_t generation_ = 0;
    std::string profile_;
    std::string driverInfo_;
    int level_ = 2;
    bool disposed_ = false;
    int bbWidth_ = 0, bbHeight_ = 0;
    bool bbDepth_ = false;
    uint64_t presents_ = 0;
    uint64_t partialFrames_ = 0;
    uint64_t textureBinds_ = 0;
    Impl* impl_ = nullptr;
    std::vector<Weak<GpuResource>> resources_;
};

}  // namespace platform
