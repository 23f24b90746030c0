#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuErrorNotice.h"
#include "platform/gpu/GpuIndexBuffer.h"
#include "platform/gpu/GpuProgram.h"
#include "platform/gpu/GpuResource.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuVertexBuffer.h"

#include "platform/display/PixelBuffer.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuGl.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace gpugl;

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

PLATFORM_DEFINE_CLASS(GpuResource, "platform.gpu")

void GpuResource::bindMembers(ClassBuilder<GpuResource>& b) { b.method<&GpuResource::dispose>("dispose"); }

PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuVertexBuffer, "platform.gpu")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuIndexBuffer, "platform.gpu")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuTexture, "platform.gpu")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuProgram, "platform.gpu")

PLATFORM_DEFINE_CLASS(GpuErrorNotice, "platform.gpu")

void GpuErrorNotice::bindMembers(ClassBuilder<GpuErrorNotice>& b) {
    b.field<&GpuErrorNotice::errorID>("errorID");
    b.field<&GpuErrorNotice::text>("text");
}

namespace {
uint64_t lastStamp = 0;

// Buffers at most this large keep a copy of what they hold.
constexpr size_t kShadowBytes = size_t(1) << 20;

// Whether `n` bytes uploaded at `offset` of a buffer of `total` are what it
// holds already, by the copy kept once an upload filled all of it; the copy
// takes them otherwise. An upload of the same bytes is then no change.
bool sameAsHeld(std::vector<uint8_t>& shadow, bool& whole, size_t total, size_t offset, const void* data, size_t n) {
    if (whole && std::memcmp(shadow.data() + offset, data, n) == 0) return true;
    if (total > kShadowBytes) return false;
    shadow.resize(total);
    std::memcpy(shadow.data() + offset, data, n);
    whole = whole || (offset == 0 && n == total);
    return false;
}
}  // namespace

GpuResource::GpuResource(GpuContext* owner, Kind kind)
    : owner_(owner), generation_(owner ? owner->generation_ : 0), stamp_(++lastStamp), kind_(kind) {}

GpuResource::~GpuResource() { freeName(); }

void GpuResource::aboutToChange() {
    if (GpuContext* c = owner_.get()) c->settleDeferred();
    stamp_ = ++lastStamp;
}

bool GpuResource::alive() const {
    GpuContext* c = owner_.get();
    return !disposed_ && c && c->alive() && generation_ == glhost::generation();
}

bool GpuResource::usable(const char* what) const {
    if (alive()) return true;
    gpuLog(std::string(what) + " on a disposed object or a lost context");
    return false;
}

void GpuResource::freeName() {
    // Names of a lost context went with it.
    if (name_ && glhost::exists() && generation_ == glhost::generation()) {
        aboutToChange();
        GLuint n = name_;
        switch (kind_) {
            case Kind::Buffer:
                glDeleteBuffers(1, &n);
                break;
            case Kind::Texture:
                glDeleteTextures(1, &n);
                break;
            case Kind::Program:
                glDeleteProgram(n);
                break;
        }
    }
    name_ = 0;
}

void GpuResource::dispose() {
    freeName();
    disposed_ = true;
}

void GpuProgram::dispose() {
    GpuContext* c = owner_.get();
    if (c && c->impl_ && c->impl_->program.get() == this) c->impl_->program = nullptr;
    GpuResource::dispose();
}

GpuVertexBuffer::GpuVertexBuffer(GpuContext* owner, int numVertices, int data32PerVertex)
    : GpuResource(owner, Kind::Buffer), numVertices_(numVertices), data32PerVertex_(data32PerVertex) {}

void GpuVertexBuffer::upload(const void* data, size_t available, int startVertex, int numVertices) {
    if (!usable("vertex upload")) return;
    size_t stride = static_cast<size_t>(data32PerVertex_) * 4;
    if (startVertex < 0 || numVertices < 0 || startVertex + numVertices > numVertices_ ||
        available < stride * numVertices) {
        gpuLog("vertex upload out of range: start " + std::to_string(startVertex) + ", count " +
               std::to_string(numVertices) + " of " + std::to_string(numVertices_));
        return;
    }
    if (numVertices == 0) return;
    const size_t bytes = stride * static_cast<size_t>(numVertices);
    if (sameAsHeld(shadow_, shadowWhole_, stride * static_cast<size_t>(numVertices_), stride * startVertex, data,
                   bytes))
        return;
    aboutToChange();
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(stride * startVertex), static_cast<GLsizeiptr>(bytes), data);
}

void GpuVertexBuffer::uploadFromVector(const std::vector<float>& data, int startVertex, int numVertices) {
    upload(data.data(), data.size() * 4, startVertex, numVertices);
}

void GpuVertexBuffer::uploadFromBytes(const std::vector<uint8_t>& bytes, size_t byteOffset, int startVertex,
                                      int numVertices) {
    if (byteOffset > bytes.size()) {
        gpuLog("vertex upload: byte offset past the end");
        return;
    }
    upload(bytes.data() + byteOffset, bytes.size() - byteOffset, startVertex, numVertices);
}

GpuIndexBuffer::GpuIndexBuffer(GpuContext* owner, int numIndices)
    : GpuResource(owner, Kind::Buffer), numIndices_(numIndices) {}

void GpuIndexBuffer::uploadFromVector(const std::vector<uint16_t>& data, int startOffset, int count) {
    if (!usable("index upload")) return;
    if (startOffset < 0 || count < 0 || startOffset + count > numIndices_ || data.size() < static_cast<size_t>(count)) {
        gpuLog("index upload out of range: start " + std::to_string(startOffset) + ", count " + std::to_string(count) +
               " of " + std::to_string(numIndices_));
        return;
    }
    if (count == 0) return;
    if (sameAsHeld(shadow_, shadowWhole_, static_cast<size_t>(numIndices_) * 2, static_cast<size_t>(startOffset) * 2,
                   data.data(), static_cast<size_t>(count) * 2))
        return;
    aboutToChange();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name_);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(startOffset) * 2, static_cast<GLsizeiptr>(count) * 2,
                    data.data());
}

GpuTexture::GpuTexture(GpuContext* owner, int width, int height, bool rectangle)
    : GpuResource(owner, Kind::Texture), width_(width), height_(height), rectangle_(rectangle) {}

GpuTexture::~GpuTexture() { leaveStorage(); }

void GpuTexture::dispose() {
    leaveStorage();
    GpuResource::dispose();
}

void GpuTexture::leaveStorage() {
    if (!name_ || storage_ == Storage::None || !alive()) return;
    if (owner_.get()->poolTexture(name_, width_, height_)) name_ = 0;
}

void GpuTexture::uploadFromBytes(const std::vector<uint8_t>& bgra, size_t byteOffset) {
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
    const size_t need = height_ > 0 ? (static_cast<size_t>(height_) - 1) * rowBytes + row : 0;
    if (rowBytes < row || rowBytes % 4 != 0 || size < need) {
        gpuLog("texture upload: " + std::to_string(size) + " bytes in rows of " + std::to_string(rowBytes) + " for a " +
               std::to_string(width_) + " by " + std::to_string(height_) + " texture");
        return;
    }
    // Spaced rows are packed only for a driver that cannot read them in place.
    std::vector<uint8_t> packed;
    const bool bgraUpload = glhost::hasBgraUpload();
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
        for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
        bgra = rgba.data();
    }
    const bool spaced = rowBytes != row;
    if (spaced) glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, static_cast<GLint>(rowBytes / 4));
    fill(bgra);
    if (spaced) glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, 0);
}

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
    fill(zeros.empty() ? nullptr : zeros.data());
}

void GpuTexture::uploadFromPixelBuffer(const PixelBuffer& source) {
    if (source.width() != width_ || source.height() != height_) {
        gpuLog("texture upload: a " + std::to_string(source.width()) + " by " + std::to_string(source.height()) +
               " buffer for a " + std::to_string(width_) + " by " + std::to_string(height_) + " texture");
        return;
    }
    std::vector<uint8_t> bgra(static_cast<size_t>(width_) * height_ * 4);
    source.copyToBGRA(bgra.data(), true);
    uploadFromBytes(bgra);
}

namespace {
GLuint compile(GLenum type, const std::string& text, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex program: " : "fragment program: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool usesLevel3Language(const std::string& text) {
    size_t p = text.find("#version");
    return p != std::string::npos && text.find("300", p) != std::string::npos &&
           text.find("300", p) < text.find('\n', p);
}
}  // namespace

bool GpuProgram::upload(const std::string& vertexText, const std::string& fragmentText) {
    error_.clear();
    if (!usable("program upload")) {
        error_ = "the context is gone";
        return false;
    }
    GpuContext* c = owner_.get();
    if (c->level_ < 3 && (usesLevel3Language(vertexText) || usesLevel3Language(fragmentText))) {
        error_ = "the \"" + c->profile_ + "\" profile takes GLSL ES 1.00 programs only";
        gpuLog(error_);
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, vertexText, error_);
    if (!vs) {
        gpuLog(error_);
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentText, error_);
    if (!fs) {
        glDeleteShader(vs);
        gpuLog(error_);
        return false;
    }
    aboutToChange();
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    for (int i = 0; i < GpuContext::kSlots; ++i) glBindAttribLocation(p, i, ("va" + std::to_string(i)).c_str());
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error_ = std::string("link: ") + log;
        glDeleteProgram(p);
        gpuLog(error_);
        return false;
    }
    freeName();
    name_ = p;
    linked_ = true;
    uploadedConstants_ = 0;
    vcLocation_ = fcLocation_ = -1;
    vcCount_ = fcCount_ = 0;
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[64] = {0};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string n(name);
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        if (n == "vc") {
            vcLocation_ = glGetUniformLocation(p, "vc");
            vcCount_ = std::min(size, GpuContext::kVertexRegisters);
        } else if (n == "fc") {
            fcLocation_ = glGetUniformLocation(p, "fc");
            fcCount_ = std::min(size, GpuContext::kFragmentRegisters);
        }
    }
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(p);
    for (int i = 0; i < GpuContext::kSlots; ++i) {
        GLint loc = glGetUniformLocation(p, ("fs" + std::to_string(i)).c_str());
        if (loc >= 0) glUniform1i(loc, i);
    }
    glUseProgram(static_cast<GLuint>(previous));
    return true;
}

}  // namespace platform
