/*
 * Stores the drawing state a caller sets, records each accepted clear and triangle draw as an op,
 * and leaves a frame undrawn when its ops repeat those of the frame on show. The setters make no
 * driver calls; clear and drawTriangles copy the state into an op, which is held back while the
 * frame matches and drawn, with those before it, once it does not. present then either drops the
 * repeated frame or exchanges the two colour buffers, and presentedFrame describes the front one
 * to whoever shows it. configureBackBuffer has to succeed before anything draws, and
 * setFrameDamage counts only ahead of a frame's first op. Released textures pass their storage to
 * new ones of the same size through a small pool.
 */
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuIndexBuffer.h"
#include "platform/gpu/GpuProgram.h"
#include "platform/gpu/GpuResource.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuVertexBuffer.h"

#include "platform/display/PixelBuffer.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuGl.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

using namespace gpugl;

PLATFORM_DEFINE_CLASS(GpuContext, "platform.gpu")

void GpuContext::bindMembers(ClassBuilder<GpuContext>& b) {
    b.property<&GpuContext::profile>("profile");
    b.property<&GpuContext::driverInfo>("driverInfo");
}

// Compares exact, case-sensitive names; on an unknown one `out` keeps its former value, so a
// caller must look at the result before using it.
bool gpuVertexFormatFromName(std::string_view name, GpuVertexFormat& out) {
    static constexpr std::pair<const char*, GpuVertexFormat> names[] = {{"float1", GpuVertexFormat::Float1},
                                                                        {"float2", GpuVertexFormat::Float2},
                                                                        {"float3", GpuVertexFormat::Float3},
                                                                        {"float4", GpuVertexFormat::Float4},
                                                                        {"bytes4", GpuVertexFormat::Bytes4}};
    for (auto& [n, f] : names)
        if (name == n) {
            out = f;
            return true;
        }
    return false;
}

// impl_ goes last because releaseAll still works through it: the textures let go there may hand
// their storage to its pool.
GpuContext::~GpuContext() {
    releaseAll();
    delete impl_;
}

// Both driver checks are needed. After a loss with no new context yet, the generation still
// matches but exists() is false; once a new one is made, say generation 4 after 3, exists() is
// true again but this object's names belong to the old one.
bool GpuContext::alive() const { return !disposed_ && generation_ == glhost::generation() && glhost::exists(); }

bool GpuContext::ready(const char* what) const {
    if (alive()) return true;
    gpuLog(std::string(what) + " on a disposed or lost context");
    return false;
}

// glGetError hands out one recorded error a call, so it is asked until none is left; an error not
// collected here would be blamed on a later call. GL_INVALID_OPERATION is logged as 0x0502.
void GpuContext::checkErrors(const char* what) {
    if (!enableErrorChecking) return;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04x", e);
        gpuLog(std::string("driver error ") + buf + " in " + what);
    }
}

// Lets go of everything made on the context, whether or not the driver's context still exists. It
// may run twice, from dispose and then from the destructor; the second run finds the resource list
// empty.
void GpuContext::releaseAll() {
    if (!impl_) return;
    impl_->forgetFrames();  // nothing held back is drawn now
    // Names may be deleted only in the context that made them. In a newer one the same numbers can
    // belong to other objects, so after a loss they are just forgotten.
    bool live = glhost::exists() && generation_ == glhost::generation();
    impl_->program = nullptr;
    for (auto& a : impl_->attrs) a.buffer = nullptr;
    for (auto& t : impl_->textures) t = nullptr;
    // Callers may still hold these objects, so each is marked dead and loses its name; a later
    // release of one then has no driver object left to free.
    for (auto& w : resources_)
        if (GpuResource* r = w.get()) {
            if (live) r->freeName();
            r->name_ = 0;
            r->disposed_ = true;
        }
    resources_.clear();
    if (live)
        impl_->freeBackBuffers();
    else
        impl_->hasFront = false;
    // Last: the textures let go above leave their storage here.
    impl_->freePool(live);
}

// Builds two complete colour targets, one to draw into and one on show, which present exchanges. A
// size out of range is refused before anything is freed, so the former buffers stay in use.
void GpuContext::configureBackBuffer(int width, int height, int antiAlias, bool enableDepthAndStencil) {
    if (!ready("configureBackBuffer")) return;
    if (width < 32 || height < 32 || width > kMaxTextureSize || height > kMaxTextureSize) {
        gpuLog("configureBackBuffer: " + std::to_string(width) + " by " + std::to_string(height) +
               " is outside 32 to " + std::to_string(kMaxTextureSize));
        return;
    }
    // Multisampling is not offered; a request for it draws without.
    (void)antiAlias;
    // The recorded ops describe pictures in the buffers freed next, so they must not let a new
    // frame pass for one already drawn.
    impl_->forgetFrames();
    impl_->freeBackBuffers();
    // In the byte order of the compositor's layer textures where the driver
    // takes it, so that the compositor draws a frame with the state it
    // built for the layers.
    const GLenum format = glhost::esMajor() >= 3 && glhost::hasBgraUpload() ? GL_BGRA_EXT : GL_RGBA;
    for (int i = 0; i < 2; ++i) {
        glGenTextures(1, &impl_->color[i]);
        glBindTexture(GL_TEXTURE_2D, impl_->color[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
        // Nearest and clamped without mipmaps: OpenGL ES 2 treats a texture whose sides are not
        // powers of two as incomplete with any repeat or mipmap mode.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &impl_->fbo[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, impl_->color[i], 0);
        // One packed renderbuffer of 24 depth and 8 stencil bits serves both attachment points.
        // Each of the two targets gets its own, so that neither depends on the other's depth.
        if (enableDepthAndStencil) {
            glGenRenderbuffers(1, &impl_->depth[i]);
            glBindRenderbuffer(GL_RENDERBUFFER, impl_->depth[i]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, impl_->depth[i]);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, impl_->depth[i]);
        }
        // Either both targets are complete or none is kept. The zero width set here is what clear,
        // drawTriangles and present test before they touch a framebuffer.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            gpuLog("configureBackBuffer: the driver could not make the back buffer");
            impl_->freeBackBuffers();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            bbWidth_ = bbHeight_ = 0;
            return;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Nothing has been presented at this size, so presentedFrame reports no texture until the next
    // present.
    impl_->back = 0;
    impl_->hasFront = false;
    bbWidth_ = width;
    bbHeight_ = height;
    bbDepth_ = enableDepthAndStencil;
    checkErrors("configureBackBuffer");
}

// Makes a resource and lists it weakly: the caller's reference decides how long it lives, while
// releaseAll can still reach it to mark it dead. The sweep runs when the length is a multiple of
// 64, so a list of 64 live entries is next swept at 128, which keeps its cost per resource small.
template <class R, class... A>
Ref<R> GpuContext::track(A... args) {
    Ref<R> r = make<R>(MadeBy<GpuContext>(), this, args...);
    auto& list = resources_;
    list.push_back(Weak<GpuResource>(r.get()));
    // Forget entries of objects already freed.
    if (list.size() >= 64 && list.size() % 64 == 0)
        list.erase(std::remove_if(list.begin(), list.end(), [](const Weak<GpuResource>& w) { return !w.get(); }),
                   list.end());
    return r;
}

// Reserves storage with undefined contents, for uploads to fill. A value takes 4 bytes, so 100
// vertices of 5 values reserve 2000. Bad arguments give null and a log line, before any driver
// object is made.
Ref<GpuVertexBuffer> GpuContext::createVertexBuffer(int numVertices, int data32PerVertex, std::string_view usage) {
    if (!ready("createVertexBuffer")) return nullptr;
    if (numVertices <= 0 || numVertices > 65535 || data32PerVertex <= 0 || data32PerVertex > 64) {
        gpuLog("createVertexBuffer: " + std::to_string(numVertices) + " vertices of " +
               std::to_string(data32PerVertex) + " values is not allowed");
        return nullptr;
    }
    if (usage != "staticDraw" && usage != "dynamicDraw") {
        gpuLog("createVertexBuffer: unknown usage \"" + std::string(usage) + "\"");
        return nullptr;
    }
    auto b = track<GpuVertexBuffer>(numVertices, data32PerVertex);
    GLuint n = 0;
    glGenBuffers(1, &n);
    b->name_ = n;
    glBindBuffer(GL_ARRAY_BUFFER, n);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(numVertices) * data32PerVertex * 4, nullptr,
                 usage == "dynamicDraw" ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    checkErrors("createVertexBuffer");
    return b;
}

// Indexes are 16 bits wide, hence 2 bytes each here and GL_UNSIGNED_SHORT in Impl::issue. The
// buffer stays bound afterwards, which harms no draw, since issue binds the op's own.
Ref<GpuIndexBuffer> GpuContext::createIndexBuffer(int numIndices, std::string_view usage) {
    if (!ready("createIndexBuffer")) return nullptr;
    if (numIndices <= 0 || numIndices > 1000000) {
        gpuLog("createIndexBuffer: " + std::to_string(numIndices) + " indexes is not allowed");
        return nullptr;
    }
    if (usage != "staticDraw" && usage != "dynamicDraw") {
        gpuLog("createIndexBuffer: unknown usage \"" + std::string(usage) + "\"");
        return nullptr;
    }
    auto b = track<GpuIndexBuffer>(numIndices);
    GLuint n = 0;
    glGenBuffers(1, &n);
    b->name_ = n;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, n);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(numIndices) * 2, nullptr,
                 usage == "dynamicDraw" ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    checkErrors("createIndexBuffer");
    return b;
}

// Prefers a pooled texture of exactly this size. Its storage is marked Former because it still
// shows the released texture's pixels, which must be overwritten or cleared before they are drawn.
Ref<GpuTexture> GpuContext::makeTexture(int w, int h, bool rect) {
    auto t = track<GpuTexture>(w, h, rect);
    GLuint n = takePooledTexture(w, h);
    if (n)
        t->storage_ = GpuTexture::Storage::Former;
    else
        glGenTextures(1, &n);
    // Unit 0 is chosen explicitly so that the bind does not replace a texture on whichever unit
    // was active last.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, n);
    // Linear filtering without mipmaps, clamped, so that any size samples.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No storage yet: clearing it here would be wasted on the upload that follows.
    t->name_ = n;
    return t;
}

// On true the pool owns the name and the caller must not delete it; on false it still belongs to
// the caller.
bool GpuContext::poolTexture(uint32_t name, int w, int h) {
    Impl::Pooled pooled{name, w, h};
    // Storage above the whole bound is turned away at once. Let in, it would push out every other
    // entry and then itself.
    if (!impl_ || pooled.bytes() > kPooledBytes) return false;
    impl_->pool.push_back(pooled);
    impl_->poolBytes += pooled.bytes();
    // The entry just added survives this loop: it is the last in line and by itself breaks neither
    // bound. With four kept, a fifth small texture drops just the oldest.
    while (impl_->pool.size() > static_cast<size_t>(kPooledTextures) || impl_->poolBytes > kPooledBytes) {
        settleDeferred();  // a held-back draw may read the oldest
        Impl::Pooled& oldest = impl_->pool.front();
        glDeleteTextures(1, &oldest.name);
        impl_->poolBytes -= oldest.bytes();
        impl_->pool.erase(impl_->pool.begin());
    }
    return true;
}

// Gives up a name together with its share of poolBytes, so the caller owns it from here on.
// Returns 0, which GL never uses for a generated texture, when no entry has exactly this size.
uint32_t GpuContext::takePooledTexture(int w, int h) {
    auto& pool = impl_->pool;
    // The newest first: it is the likeliest to be still in the caches.
    for (auto it = pool.rbegin(); it != pool.rend(); ++it)
        if (it->width == w && it->height == h) {
            const GLuint name = it->name;
            impl_->poolBytes -= it->bytes();
            // erase needs a forward iterator, and base() of a reverse one points one element
            // further on. For the last of three entries it.base() is position 3, so stepping on
            // first gives position 2, the entry itself.
            pool.erase(std::next(it).base());
            return name;
        }
    // Made afresh, the new storage and the pooled together stay within the
    // bound: the oldest pooled go first, and the driver's memory they had
    // serves the new storage (a page of other sizes would otherwise hold the
    // last page's storage beside its own).
    const size_t fresh = Impl::Pooled{0, w, h}.bytes();
    // With 40 MiB pooled and 32 MiB wanted, entries go until at most 32 MiB are left. A request
    // above the bound empties the pool.
    while (!pool.empty() && impl_->poolBytes + fresh > kPooledBytes) {
        settleDeferred();  // a held-back draw may read the oldest
        glDeleteTextures(1, &pool.front().name);
        impl_->poolBytes -= pool.front().bytes();
        pool.erase(pool.begin());
    }
    return 0;
}

int GpuContext::pooledTextures() const { return impl_ ? static_cast<int>(impl_->pool.size()) : 0; }

size_t GpuContext::pooledBytes() const { return impl_ ? impl_->poolBytes : 0; }

namespace {
bool knownTextureFormat(const char* what, std::string_view format) {
    if (format == "bgra") return true;
    gpuLog(std::string(what) + ": unknown format \"" + std::string(format) + "\"");
    return false;
}
}  // namespace

// Differs from createRectangleTexture in the sizes it takes and the flag it passes; the storage is
// handled alike.
Ref<GpuTexture> GpuContext::createTexture(int width, int height, std::string_view format) {
    if (!ready("createTexture") || !knownTextureFormat("createTexture", format)) return nullptr;
    if (width != height || !isPowerOfTwo(width) || width > kMaxTextureSize) {
        gpuLog("createTexture: " + std::to_string(width) + " by " + std::to_string(height) +
               " is not a square power of two up to " + std::to_string(kMaxTextureSize));
        return nullptr;
    }
    return makeTexture(width, height, false);
}

Ref<GpuTexture> GpuContext::createRectangleTexture(int width, int height, std::string_view format) {
    if (!ready("createRectangleTexture") || !knownTextureFormat("createRectangleTexture", format)) return nullptr;
    if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
        gpuLog("createRectangleTexture: " + std::to_string(width) + " by " + std::to_string(height) +
               " is outside 1 to " + std::to_string(kMaxTextureSize));
        return nullptr;
    }
    return makeTexture(width, height, true);
}

// The program has no driver name yet, and drawTriangles refuses it for as long as it is not
// linked.
Ref<GpuProgram> GpuContext::createProgram() {
    if (!ready("createProgram")) return nullptr;
    return track<GpuProgram>();
}

// The reference keeps the program alive while it is set; null unsets it. Whether it is linked and
// alive is tested at each draw, so a program may be set first and uploaded afterwards.
void GpuContext::setProgram(GpuProgram* program) {
    if (!ready("setProgram")) return;
    impl_->program = Ref<GpuProgram>(program);
}

// Copies whole registers of four floats into the context's own copy; the driver gets them at a
// later draw. The call is all or nothing: three fragment registers from 26 would need 29 of the
// 28, so none is written.
void GpuContext::setProgramConstantsFromVector(GpuProgramType type, int firstRegister, const std::vector<float>& data,
                                               int numRegisters) {
    if (!ready("setProgramConstantsFromVector")) return;
    float* regs = type == GpuProgramType::Vertex ? impl_->vc.data() : impl_->fc.data();
    int limit = type == GpuProgramType::Vertex ? kVertexRegisters : kFragmentRegisters;
    // Left-over floats are ignored: 10 of them fill 2 registers.
    int n = numRegisters < 0 ? static_cast<int>(data.size() / 4) : numRegisters;
    if (firstRegister < 0 || n < 0 || firstRegister + n > limit || data.size() < static_cast<size_t>(n) * 4) {
        gpuLog("setProgramConstantsFromVector: registers " + std::to_string(firstRegister) + " to " +
               std::to_string(firstRegister + n - 1) + " do not fit");
        return;
    }
    std::copy(data.begin(), data.begin() + n * 4, regs + firstRegister * 4);
    // Each program remembers the serial it was last sent, so raising it makes all of them resend
    // at their next drawn call.
    ++impl_->constSerial;
}

// For a translation, whose x offset is m[12], transposed puts it into the fourth component of the
// first register, and otherwise it becomes the first component of the fourth.
void GpuContext::setProgramConstantsFromMatrix(GpuProgramType type, int firstRegister, const std::array<float, 16>& m,
                                               bool transposed) {
    std::vector<float> regs(16);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            // Register r holds row r (transposed) or column r.
            regs[r * 4 + k] = transposed ? m[k * 4 + r] : m[r * 4 + k];
    setProgramConstantsFromVector(type, firstRegister, regs, 4);
}

// Reads the context's copy and not the driver, so it still answers after a loss. A register out of
// range reads as four zeros.
std::array<float, 4> GpuContext::programConstant(GpuProgramType type, int reg) const {
    std::array<float, 4> out{};
    int limit = type == GpuProgramType::Vertex ? kVertexRegisters : kFragmentRegisters;
    if (!impl_ || reg < 0 || reg >= limit) return out;
    const float* regs = type == GpuProgramType::Vertex ? impl_->vc.data() : impl_->fc.data();
    std::copy(regs + reg * 4, regs + reg * 4 + 4, out.begin());
    return out;
}

// A rejected call leaves the attribute as it was. In a vertex of 5 values, Float2 at offset 3 just
// fits, while Float3 there would reach 6.
void GpuContext::setVertexBufferAt(int index, GpuVertexBuffer* buffer, int bufferOffset, GpuVertexFormat format) {
    if (!ready("setVertexBufferAt")) return;
    if (index < 0 || index >= kSlots) {
        gpuLog("setVertexBufferAt: no attribute " + std::to_string(index));
        return;
    }
    if (buffer && (bufferOffset < 0 || bufferOffset + formatWords(format) > buffer->data32PerVertex())) {
        gpuLog("setVertexBufferAt: offset " + std::to_string(bufferOffset) + " does not fit a vertex of " +
               std::to_string(buffer->data32PerVertex()) + " values");
        return;
    }
    impl_->attrs[index] = {Ref<GpuVertexBuffer>(buffer), bufferOffset, format};
}

// The reference keeps the texture alive while it is on the sampler. One disposed in the meantime
// is passed over by drawTriangles, which then draws with no texture there.
void GpuContext::setTextureAt(int sampler, GpuTexture* texture) {
    if (!ready("setTextureAt")) return;
    if (sampler < 0 || sampler >= kSlots) {
        gpuLog("setTextureAt: no sampler " + std::to_string(sampler));
        return;
    }
    impl_->textures[sampler] = Ref<GpuTexture>(texture);
    if (texture) ++textureBinds_;
}

void GpuContext::setBlendFactors(std::string_view source, std::string_view destination) {
    if (!ready("setBlendFactors")) return;
    GLenum s, d;
    // Both names are resolved before either is stored, so one bad name leaves the former pair
    // whole. The second lookup, in the message, finds out which of the two was unknown.
    if (!lookup(kBlendFactors, source, s) || !lookup(kBlendFactors, destination, d)) {
        gpuLog("setBlendFactors: unknown factor \"" +
               std::string(lookup(kBlendFactors, source, s) ? destination : source) + "\"");
        return;
    }
    impl_->blendSrc = s;
    impl_->blendDst = d;
}

// Stored on any context, but used just where the back buffer was configured with depth.
void GpuContext::setDepthTest(bool depthMask, std::string_view passCompareMode) {
    if (!ready("setDepthTest")) return;
    GLenum f;
    if (!lookup(kCompareModes, passCompareMode, f)) {
        gpuLog("setDepthTest: unknown compare mode \"" + std::string(passCompareMode) + "\"");
        return;
    }
    impl_->depthMask = depthMask;
    impl_->depthFunc = f;
}

void GpuContext::setCulling(std::string_view triangleFaceToCull) {
    if (!ready("setCulling")) return;
    GLenum c;
    if (!lookup(kCullModes, triangleFaceToCull, c)) {
        gpuLog("setCulling: unknown face \"" + std::string(triangleFaceToCull) + "\"");
        return;
    }
    // Impl::issue takes GL_NONE as culling switched off and hands any other value to glCullFace.
    impl_->cull = c;
}

// Sets the state that a frame's ops have in common. Others draw on the same driver context between
// calls, so it is set anew before drawing and never assumed to be left over.
void GpuContext::applyState() {
    Impl& s = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo[s.back]);
    glViewport(0, 0, bbWidth_, bbHeight_);
    glDisable(GL_SCISSOR_TEST);
    if (s.scissor) {
        // The back buffer's rows are bottom first, as the window's.
        glEnable(GL_SCISSOR_TEST);
        // The region counts rows from the top and GL from the bottom: in a buffer 100 high, rows
        // 10 to 30 become y 70 with height 20.
        glScissor(s.region.x0, bbHeight_ - s.region.y1, s.region.x1 - s.region.x0, s.region.y1 - s.region.y0);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);  // its factors and the culling are each draw's (Impl::issue)
    if (bbDepth_) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(s.depthFunc);
        glDepthMask(s.depthMask ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

// Values are brought into range before the op is compared, so that clears with the same effect
// count as equal: a red of 1.5 records the same op as 1.0.
void GpuContext::clear(double red, double green, double blue, double alpha, double depth, uint32_t stencil,
                       uint32_t mask) {
    if (!ready("clear")) return;
    if (!bbWidth_) {
        gpuLog("clear before configureBackBuffer");
        return;
    }
    auto unit = [](double v) { return static_cast<GLfloat>(std::clamp(v, 0.0, 1.0)); };
    Impl::Op op;
    op.clear = true;
    op.colour = {unit(red), unit(green), unit(blue)};
    op.alpha = unit(alpha);
    op.depth = unit(depth);
    op.mask = mask & kClearAll;
    op.stencil = stencil & 0xFF;
    // A frame like the one the front buffer holds is not drawn again.
    Impl& s = *impl_;
    if (s.matches(op)) {
        s.ops.push_back(std::move(op));
        ++s.deferred;
        return;
    }
    // From here on the frame differs. What was held back has to be drawn first to keep the order,
    // and diverged stops present from dropping the frame. The op is recorded even though it is
    // drawn now, since the next frame is compared with this list.
    settleDeferred();
    s.diverged = true;
    applyState();
    s.clearNow(op, bbDepth_);
    s.ops.push_back(std::move(op));
    checkErrors("clear");
}

// Expects applyState to have bound the back buffer and set the scissor, which glClear obeys. The
// op's mask bits for depth and stencil are ignored when the buffer has neither.
void GpuContext::Impl::clearNow(const Op& op, bool depthBuffers) {
    GLbitfield bits = 0;
    if (op.mask & kClearColor) {
        glClearColor(op.colour[0], op.colour[1], op.colour[2], op.alpha);
        bits |= GL_COLOR_BUFFER_BIT;
        // The whole back buffer, unless scissored; every channel written.
        oneColour[back] = !scissor;
        colour[back] = op.colour;
    }
    if (depthBuffers && (op.mask & kClearDepth)) {
        // glClear obeys the write masks, so a draw that switched depth writing off would otherwise
        // stop this clear. The mask stays on afterwards; the next draw sets its own.
        glDepthMask(GL_TRUE);
        glClearDepthf(op.depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (depthBuffers && (op.mask & kClearStencil)) {
        glStencilMask(0xFF);
        glClearStencil(static_cast<GLint>(op.stencil));
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
}

// Gathers all that the draw depends on into an op, then holds it back or issues it. A draw refused
// by the checks is not recorded and so takes no part in comparing frames.
void GpuContext::drawTriangles(GpuIndexBuffer* indexBuffer, int firstIndex, int numTriangles) {
    if (!ready("drawTriangles")) return;
    if (!bbWidth_) {
        gpuLog("drawTriangles before configureBackBuffer");
        return;
    }
    Impl& s = *impl_;
    GpuProgram* p = s.program.get();
    if (!p || !p->alive() || !p->linked_) {
        gpuLog("drawTriangles without a program");
        return;
    }
    if (!indexBuffer || !indexBuffer->alive()) {
        gpuLog("drawTriangles without an index buffer");
        return;
    }
    // Indexes that do not make up a whole triangle are dropped: 100 indexes from index 6 leave 94,
    // which is 31 triangles.
    int count = numTriangles < 0 ? (indexBuffer->numIndices() - firstIndex) / 3 : numTriangles;
    if (firstIndex < 0 || count < 0 || firstIndex + count * 3 > indexBuffer->numIndices()) {
        gpuLog("drawTriangles: " + std::to_string(count) + " triangles from index " + std::to_string(firstIndex) +
               " pass the end of " + std::to_string(indexBuffer->numIndices()));
        return;
    }
    Impl::Op op;
    // The stamp goes along with the name because a name stays the same when its contents are
    // uploaded anew; names alone would let a changed picture pass for the old one.
    op.program = p->name_;
    op.programStamp = p->stamp_;
    op.vcLocation = p->vcLocation_;
    op.vcCount = p->vcLocation_ >= 0 ? p->vcCount_ : 0;
    op.fcLocation = p->fcLocation_;
    op.fcCount = p->fcLocation_ >= 0 ? p->fcCount_ : 0;
    // The registers a draw reads are part of what it draws.
    op.constants.assign(s.vc.begin(), s.vc.begin() + op.vcCount * 4);
    op.constants.insert(op.constants.end(), s.fc.begin(), s.fc.begin() + op.fcCount * 4);
    for (int i = 0; i < kSlots; ++i) {
        const auto& a = s.attrs[i];
        if (a.buffer && a.buffer->alive())
            op.attrs[i] = {a.buffer->name_, a.buffer->stamp_, a.buffer->data32PerVertex() * 4, a.offset, a.format};
        GpuTexture* t = s.textures[i].get();
        if (t && t->alive()) {
            // Comes before the stamp is read, so that the op records the texture as it stands once
            // its storage exists.
            t->ensureStorage();
            op.textures[i] = {t->name_, t->stamp_};
        }
    }
    op.blendSrc = s.blendSrc;
    op.blendDst = s.blendDst;
    op.cull = s.cull;
    op.depthMask = s.depthMask;
    op.depthFunc = s.depthFunc;
    op.indices = indexBuffer->name_;
    op.indexStamp = indexBuffer->stamp_;
    op.first = firstIndex;
    op.count = count;
    // Recorded ahead of the comparison, so draws that are held back are counted as well.
    if (drawRecord) drawRecord->push_back({s.textures[0].get(), count});
    if (s.matches(op)) {
        s.ops.push_back(std::move(op));
        ++s.deferred;
        return;
    }
    settleDeferred();
    s.diverged = true;
    // Needed even after settleDeferred, which leaves the depth state of the last op it drew, or
    // does nothing at all when no op was held back.
    applyState();
    if (count > 0) s.oneColour[s.back] = false;
    // GL keeps uniforms per program, so the serial is compared with what this program was last
    // sent. The test must follow settleDeferred, which raises the serial when it replays.
    if (p->uploadedConstants_ != s.constSerial) s.sendConstants(op, s.vc.data(), s.fc.data());
    s.issue(op);
    p->uploadedConstants_ = s.constSerial;
    s.ops.push_back(std::move(op));
    checkErrors("drawTriangles");
}

// glUniform4fv writes to the program in use, hence glUseProgram first. A location of -1 means the
// program has no such array.
void GpuContext::Impl::sendConstants(const Op& op, const float* vc, const float* fc) {
    glUseProgram(op.program);
    if (op.vcLocation >= 0) glUniform4fv(op.vcLocation, op.vcCount, vc);
    if (op.fcLocation >= 0) glUniform4fv(op.fcLocation, op.fcCount, fc);
}

// Draws from the op alone, without the context's current state, so that a held-back draw comes out
// as it was asked for. Depth state is the caller's task: applyState sets it for a direct draw,
// settleDeferred for a replayed one.
void GpuContext::Impl::issue(const Op& op) {
    glBlendFunc(op.blendSrc, op.blendDst);
    if (op.cull == GL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(op.cull);
        glFrontFace(GL_CCW);
    }
    glUseProgram(op.program);
    for (int i = 0; i < kSlots; ++i) {
        const Op::Attr& a = op.attrs[i];
        if (a.buffer) {
            FormatInfo f = formatInfo(a.format);
            glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
            // The attribute takes the buffer bound at this moment, so each bind must come right
            // before its pointer. The last argument is a byte offset: 3 values in means 12.
            glVertexAttribPointer(static_cast<GLuint>(i), f.components, f.type, f.normalized, a.stride,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(a.offset) * 4));
            glEnableVertexAttribArray(static_cast<GLuint>(i));
        } else {
            glDisableVertexAttribArray(static_cast<GLuint>(i));
        }
    }
    // Every sampler is bound, with 0 where the op has no texture, so that nothing bound by an
    // earlier draw is sampled.
    for (int i = 0; i < kSlots; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, op.textures[i].name);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, op.indices);
    if (op.count > 0)
        glDrawElements(GL_TRIANGLES, op.count * 3, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(op.first) * 2));
}

// Must run before anything that would change what held-back ops read, such as deleting a pooled
// texture, and before the back buffer is read or drawn to. It costs next to nothing when no op
// waits.
void GpuContext::settleDeferred() {
    if (!impl_ || !impl_->deferred) return;
    Impl& s = *impl_;
    s.deferred = 0;
    if (!alive()) return;  // gone with the driver's context
    applyState();
    // A clear of the whole target leaves nothing of the draws before it.
    size_t from = 0;
    for (size_t i = 0; i < s.ops.size(); ++i)
        if (s.ops[i].clear) from = i;
    for (size_t i = from; i < s.ops.size(); ++i) {
        const Impl::Op& op = s.ops[i];
        if (op.clear) {
            s.clearNow(op, bbDepth_);
            continue;
        }
        // Set per op, because a replayed clear turns depth writing on and draws in one frame may
        // differ.
        if (bbDepth_) {
            glDepthFunc(op.depthFunc);
            glDepthMask(op.depthMask ? GL_TRUE : GL_FALSE);
        }
        if (op.count > 0) s.oneColour[s.back] = false;
        // The registers come from the op, since the context's own may have been changed after the
        // draw was asked for.
        s.sendConstants(op, op.constants.data(), op.constants.data() + op.vcCount * 4);
        s.issue(op);
    }
    ++s.constSerial;  // the programs hold the ops' registers now, not the context's
    checkErrors("drawTriangles");
}

// Ends the frame in one of two ways: dropped as a repeat of the shown one, or drawn to the end and
// made the front.
void GpuContext::present() {
    if (!ready("present")) return;
    if (!bbWidth_) {
        gpuLog("present before configureBackBuffer");
        return;
    }
    Impl& s = *impl_;
    // The lengths must agree as well: a frame that stops after 3 of the shown 5 ops matched all
    // along, yet is another picture and has to be drawn. For a dropped frame presents_ goes up and
    // Impl's frames does not, so the version in presentedFrame stays the same.
    if (!s.diverged && s.shownHeld && s.deferred > 0 && s.ops.size() == s.shownOps.size()) {
        // The frame is the one the front buffer holds, op for op: nothing
        // of it is drawn, and the compositor has nothing new to show.
        s.ops.clear();
        s.deferred = 0;
        s.damageTold = s.scissor = false;
        ++presents_;
        return;
    }
    settleDeferred();
    s.shownOps = std::move(s.ops);
    s.ops.clear();
    // Only a frame that clears all it draws on is the same again from the same ops.
    const uint32_t whole = bbDepth_ ? kClearAll : kClearColor;
    // With depth the first op must clear all three, mask 7; a colour-only clear, mask 1, leaves
    // the next frame to be drawn even if its ops are equal. Without depth, mask 1 is enough.
    s.shownHeld = !s.shownOps.empty() && s.shownOps.front().clear && (s.shownOps.front().mask & whole) == whole;
    s.diverged = false;
    // A frame whose damage was not told, or was empty, counts as changed all over, so that the
    // history never claims too little.
    s.history.push(s.damageTold && !s.damage.empty() ? s.damage : WindowBox{0, 0, bbWidth_, bbHeight_});
    // Stores the frame's number, counted from 1, so that 0 can mean a buffer without a frame. It
    // has to come before back is exchanged and frames goes up.
    s.holds[s.back] = s.frames + 1;
    if (s.scissor) ++partialFrames_;
    s.back = 1 - s.back;
    s.hasFront = true;
    // Whatever draws next on the driver's context expects no scissor.
    if (s.scissor) glDisable(GL_SCISSOR_TEST);
    s.damageTold = s.scissor = false;
    ++presents_;
    ++impl_->frames;
}

// Takes the box of pixels that change in the coming frame, rows counted from the top, and limits
// drawing to a region where the plan allows it. The box goes into the history even if the frame is
// drawn whole.
void GpuContext::setFrameDamage(int x0, int y0, int x1, int y1) {
    if (!ready("setFrameDamage") || !bbWidth_) return;
    Impl& s = *impl_;
    // Told after the frame's first op, it comes too late to scissor the frame.
    if (!s.ops.empty()) return;
    s.damageTold = true;
    s.damage = WindowBox{std::max(x0, 0), std::max(y0, 0), std::min(x1, bbWidth_), std::min(y1, bbHeight_)};
    // A box wholly outside the buffer has its edges crossed after clamping; it is reset to the
    // plain empty box.
    if (s.damage.empty()) s.damage = {};
    s.scissor = false;
    WindowTarget target;
    const uint64_t held = s.holds[s.back];
    target.holdsShown = held != 0;
    // With the two buffers taking turns, frame 3 goes into the one holding frame 1: frames is 2,
    // so the age is 2 + 1 - 1 = 2. That buffer also lacks what frame 2 changed, which is why the
    // plan is given the history.
    target.bufferAge = held ? static_cast<int>(s.frames + 1 - held) : 0;
    // A frame with no damage that is drawn anyway is drawn whole.
    const FramePlan plan = planDamage(s.damage, bbWidth_, bbHeight_, target, s.history);
    if (plan.way != FrameWay::Damaged) return;
    s.scissor = true;
    s.region = plan.region;
}

bool GpuContext::drawToRgba(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!ready("drawToBitmapData") || !bbWidth_) return false;
    width = bbWidth_;
    height = bbHeight_;
    // Held-back ops are not in the back buffer yet; without this the pixels read would be older
    // than what was asked for.
    settleDeferred();
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo[impl_->back]);
    glhost::readPixelsTopFirst(width, height, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool GpuContext::drawToBgra(std::vector<uint8_t>& bgra, int& width, int& height) {
    if (!drawToRgba(bgra, width, height)) return false;
    // Exchanges red and blue in place, leaving green and alpha where they are.
    for (size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
    return true;
}

bool GpuContext::drawToBitmapData(PixelBuffer& target) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!drawToRgba(rgba, w, h)) return false;
    if (target.width() != w || target.height() != h) {
        gpuLog("drawToBitmapData: a " + std::to_string(target.width()) + " by " + std::to_string(target.height()) +
               " buffer for a " + std::to_string(w) + " by " + std::to_string(h) + " back buffer");
        return false;
    }
    uint32_t* px = target.data();
    bool opaque = !target.transparent();
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
        uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        if (opaque) {
            a = 255;
        } else if (a > 0 && a < 255) {
            // Pixel buffers keep straight alpha.
            r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
        }
        px[i] = a << 24 | r << 16 | g << 8 | b;
    }
    target.changed();
    return true;
}

// A second call does nothing. The slot is touched only if this is still its current context, so
// disposing of an older one does not disturb its successor.
void GpuContext::dispose(bool recreate) {
    if (disposed_) return;
    releaseAll();
    disposed_ = true;
    bbWidth_ = bbHeight_ = 0;
    GpuSlot& slot = GpuSlot::first();
    if (slot.context_.get() != this) return;
    if (recreate) {
        slot.scheduleAnswer();
    } else {
        // This may drop the last reference to the context and destroy it, so no member may be used
        // after it.
        slot.context_ = nullptr;
    }
}

// Describes the front buffer without drawing. The result stays at its defaults while there is no
// front or the context is gone. `since` is the version the caller got with the frame it shows.
PresentedFrame GpuContext::presentedFrame(uint64_t since) const {
    PresentedFrame f;
    if (!alive() || !impl_ || !impl_->hasFront) return f;
    const int front = 1 - impl_->back;
    f.texture = impl_->color[front];
    f.width = bbWidth_;
    f.height = bbHeight_;
    f.oneColour = impl_->oneColour[front];
    if (f.oneColour) f.rgb = impl_->colour[front];
    f.version = impl_->frames;
    // What changed since the frame the caller shows: the damage of every
    // frame presented after it, while the history still holds them all.
    const uint64_t frames = impl_->frames;
    // With frames at 7 and since at 5, the two newest history entries, for frames 7 and 6, are
    // united. If since equals frames, the damage is known and empty; if it lies too far back,
    // damageKnown is left as it was.
    if (since > impl_->damageFrom && since <= frames && frames - since <= impl_->history.size()) {
        f.damageKnown = true;
        for (size_t k = 0; k < frames - since; ++k) f.damage = f.damage.unite(impl_->history[k]);
    }
    return f;
}

}  // namespace platform
