#pragma once
// The GPU drawing context over OpenGL ES.
//
// A GpuSlot is the stage's GPU display slot: a context is requested on it with
// a list of capability profiles and arrives on a later frame with the notice
// "contextCreated" (again after every context loss), or "error" (a
// GpuErrorNotice with a number and a text) when none can be had.
//
// Profiles: "baseline" and "baselineExtended" are OpenGL ES 2 level (shading
// language GLSL ES 1.00); "standard" and "standardExtended" are OpenGL ES 3
// level (GLSL ES 1.00 or 3.00). The best profile of the list that the driver
// supports is granted.
//
// Shader text is GLSL ES, written against these names:
//   attributes  va0 .. va7           (setVertexBufferAt index)
//   constants   uniform vec4 vc[N];  (vertex constant registers, N <= 128)
//               uniform vec4 fc[N];  (fragment constant registers, N <= 28)
//   samplers    uniform sampler2D fs0 .. fs7;  (setTextureAt index)
//
// Drawing goes to the back buffer; present() makes it the frame that the
// runtime shows (under the display tree) and leaves the back buffer to be
// cleared for the next frame. Textures take premultiplied BGRA bytes, rows top
// first. GL types stay in the .cpp files.

#include "platform/core/Notifier.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GpuContext;
class GpuSlot;
class PixelBuffer;

class GpuErrorNotice : public Notice {
    PLATFORM_CLASS(GpuErrorNotice, Notice)
public:
    GpuErrorNotice(std::string type, int errorID, std::string text)
        : Notice(std::move(type)), errorID(errorID), text(std::move(text)) {}
    int errorID = 0;
    std::string text;
};

enum class GpuProgramType : uint8_t { Vertex, Fragment };
enum class GpuVertexFormat : uint8_t { Float1, Float2, Float3, Float4, Bytes4 };
// "float1", "float2", "float3", "float4", "bytes4"; false for any other text.
bool gpuVertexFormatFromName(std::string_view name, GpuVertexFormat& out);

// Everything made on a context; dead once the context is disposed or lost.
class GpuResource : public Object {
    PLATFORM_CLASS(GpuResource, Object)
public:
    using Factory = GpuContext;  // resources are made on a context
    ~GpuResource() override;
    virtual void dispose();
    // False once disposed or once its context is gone.
    bool alive() const;

protected:
    enum class Kind : uint8_t { Buffer, Texture, Program };
    GpuResource(GpuContext* owner, Kind kind);
    bool usable(const char* what) const;  // alive, else logs one line
    void freeName();
    // Called before what the driver holds of it changes: draws its context
    // holds back are made first, and its stamp changes.
    void aboutToChange();
    Weak<GpuContext> owner_;
    uint64_t generation_ = 0;
    // Unique to this object and what it holds: a new one at every change.
    uint64_t stamp_;
    uint32_t name_ = 0;  // the driver's object name
    Kind kind_;
    bool disposed_ = false;
    friend class GpuContext;
};

class GpuVertexBuffer : public GpuResource {
    PLATFORM_CLASS(GpuVertexBuffer, GpuResource)
public:
    int numVertices() const { return numVertices_; }
    int data32PerVertex() const { return data32PerVertex_; }
    // Vertices [startVertex, startVertex + numVertices) from `data`, which
    // holds numVertices * data32PerVertex floats.
    void uploadFromVector(const std::vector<float>& data, int startVertex, int numVertices);
    // The same from little-endian bytes, starting at byteOffset of `bytes`.
    void uploadFromBytes(const std::vector<uint8_t>& bytes, size_t byteOffset, int startVertex, int numVertices);
    // The same from `size` little-endian bytes at `bytes`.
    void uploadFromBytes(const uint8_t* bytes, size_t size, int startVertex, int numVertices) {
        upload(bytes, size, startVertex, numVertices);
    }

protected:
    GpuVertexBuffer(GpuContext* owner, int numVertices, int data32PerVertex);

private:
    void upload(const void* data, size_t available, int startVertex, int numVertices);
    int numVertices_;
    int data32PerVertex_;
    std::vector<uint8_t> shadow_;  // what was uploaded, once all of it was
    bool shadowWhole_ = false;
    friend class GpuContext;
};

class GpuIndexBuffer : public GpuResource {
    PLATFORM_CLASS(GpuIndexBuffer, GpuResource)
public:
    int numIndices() const { return numIndices_; }
    void uploadFromVector(const std::vector<uint16_t>& data, int startOffset, int count);

protected:
    GpuIndexBuffer(GpuContext* owner, int numIndices);

private:
    int numIndices_;
    std::vector<uint8_t> shadow_;  // what was uploaded, once all of it was
    bool shadowWhole_ = false;
    friend class GpuContext;
};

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

class GpuProgram : public GpuResource {
    PLATFORM_CLASS(GpuProgram, GpuResource)
public:
    // Compiles and links; false (with the driver's message in error()) when
    // the text does not build or does not fit the context's profile.
    bool upload(const std::string& vertexText, const std::string& fragmentText);
    const std::string& error() const { return error_; }
    void dispose() override;

protected:
    explicit GpuProgram(GpuContext* owner) : GpuResource(owner, Kind::Program) {}

private:
    std::string error_;
    int vcLocation_ = -1, vcCount_ = 0;
    int fcLocation_ = -1, fcCount_ = 0;
    bool linked_ = false;
    uint64_t uploadedConstants_ = 0;  // the context's constant serial last sent
    friend class GpuContext;
};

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
    // How many frames were presented on this context.
    uint64_t presentCount() const { return presents_; }
    // How often a texture (not null) was set on a sampler.
    uint64_t textureBindCount() const { return textureBinds_; }
    // The storage of released textures, kept for new textures of the same
    // size: making a texture's storage afresh costs the driver far more than
    // filling it. At most kPooledTextures of them and kPooledBytes in all,
    // the oldest let go first; all of it goes with the context.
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
    friend struct GpuFrameAccess;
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
    // Makes the draws held back while this frame matched the window's.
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
    uint64_t textureBinds_ = 0;
    Impl* impl_ = nullptr;
    std::vector<Weak<GpuResource>> resources_;
};

class GpuSlot : public Notifier {
    PLATFORM_CLASS(GpuSlot, Notifier)
public:
    static constexpr int kErrorNoDriver = 1;
    static constexpr int kErrorNoProfile = 2;

    // The stage's first GPU display slot (one stage a run).
    static GpuSlot& first();

    // Asks for a context; the answer comes on a later frame.
    void requestContext(const std::vector<std::string>& profiles);
    // The current context, or null.
    GpuContext* context() const { return context_.get(); }

    // Test hook: the driver drops the context as a device would; a new one is
    // made on a later frame and "contextCreated" comes again.
    void loseContext();
    // Back to no context and no pending request; for tests.
    void reset();

public:
    using Factory = GpuSlot;  // the one slot

protected:
    GpuSlot() = default;

private:
    friend class GpuContext;
    void answer();
    void scheduleAnswer();
    Ref<GpuContext> context_;
    std::vector<std::string> profiles_;
    bool pending_ = false;
    uint64_t requestSerial_ = 0;
};

}  // namespace platform
