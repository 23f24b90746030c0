#pragma once
// What the GPU context's files share: the GL names of the context's state,
// the tables that map the language's names onto GL values, and the log line.
// Private to the gpu module; the only gpu header that includes GL.

#include "platform/core/Log.h"
#include "platform/gpu/FramePlan.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuProgram.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuVertexBuffer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace gpugl {

inline void gpuLog(const std::string& text) { logLine("GPU context: " + text); }

inline bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

struct NamedEnum {
    const char* name;
    GLenum value;
};

inline constexpr NamedEnum kBlendFactors[] = {
    {"zero", GL_ZERO},
    {"one", GL_ONE},
    {"sourceAlpha", GL_SRC_ALPHA},
    {"oneMinusSourceAlpha", GL_ONE_MINUS_SRC_ALPHA},
    {"sourceColor", GL_SRC_COLOR},
    {"oneMinusSourceColor", GL_ONE_MINUS_SRC_COLOR},
    {"destinationAlpha", GL_DST_ALPHA},
    {"oneMinusDestinationAlpha", GL_ONE_MINUS_DST_ALPHA},
    {"destinationColor", GL_DST_COLOR},
    {"oneMinusDestinationColor", GL_ONE_MINUS_DST_COLOR},
};

inline constexpr NamedEnum kCompareModes[] = {
    {"always", GL_ALWAYS}, {"never", GL_NEVER},         {"less", GL_LESS},       {"lessEqual", GL_LEQUAL},
    {"equal", GL_EQUAL},   {"greaterEqual", GL_GEQUAL}, {"greater", GL_GREATER}, {"notEqual", GL_NOTEQUAL},
};

// GL_NONE stands for no culling.
inline constexpr NamedEnum kCullModes[] = {
    {"none", GL_NONE}, {"back", GL_BACK}, {"front", GL_FRONT}, {"frontAndBack", GL_FRONT_AND_BACK}};

template <size_t N>
inline bool lookup(const NamedEnum (&table)[N], std::string_view name, GLenum& out) {
    for (const auto& e : table)
        if (name == e.name) {
            out = e.value;
            return true;
        }
    return false;
}

inline int profileLevel(const std::string& name) {
    if (name == "baseline" || name == "baselineExtended") return 2;
    if (name == "standard" || name == "standardExtended") return 3;
    return 0;
}

struct FormatInfo {
    GLint components;
    GLenum type;
    GLboolean normalized;
};

inline FormatInfo formatInfo(GpuVertexFormat f) {
    switch (f) {
        case GpuVertexFormat::Float1:
            return {1, GL_FLOAT, GL_FALSE};
        case GpuVertexFormat::Float2:
            return {2, GL_FLOAT, GL_FALSE};
        case GpuVertexFormat::Float3:
            return {3, GL_FLOAT, GL_FALSE};
        case GpuVertexFormat::Float4:
            return {4, GL_FLOAT, GL_FALSE};
        case GpuVertexFormat::Bytes4:
            return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    }
    return {4, GL_FLOAT, GL_FALSE};
}

inline int formatWords(GpuVertexFormat f) {
    switch (f) {
        case GpuVertexFormat::Float1:
            return 1;
        case GpuVertexFormat::Float2:
            return 2;
        case GpuVertexFormat::Float3:
            return 3;
        case GpuVertexFormat::Float4:
            return 4;
        case GpuVertexFormat::Bytes4:
            return 1;
    }
    return 4;
}

}  // namespace gpugl

struct GpuContext::Impl {
    GLuint fbo[2] = {0, 0};
    GLuint color[2] = {0, 0};
    GLuint depth[2] = {0, 0};
    int back = 0;
    bool hasFront = false;
    // A back buffer that holds one colour, cleared and not drawn into since,
    // with that colour (clamped as the clear took it): shown by a clear, it
    // needs no copy of its pixels.
    bool oneColour[2] = {false, false};
    std::array<float, 3> colour[2] = {};
    std::array<float, kVertexRegisters * 4> vc{};
    std::array<float, kFragmentRegisters * 4> fc{};
    uint64_t constSerial = 1;
    Ref<GpuProgram> program;
    struct Attr {
        Ref<GpuVertexBuffer> buffer;
        int offset = 0;
        GpuVertexFormat format = GpuVertexFormat::Float4;
    } attrs[kSlots];
    Ref<GpuTexture> textures[kSlots];
    GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
    bool depthMask = true;
    GLenum depthFunc = GL_LESS;
    GLenum cull = GL_NONE;
    // A frame is kept op by op. While this frame's ops are those of the
    // last presented frame, one for one, its draws are held back (deferred);
    // if it ends so, the front buffer holds it already and
    // nothing is drawn, nor is it a new frame. An op that differs first
    // makes the held-back draws, from what each recorded. Resources are
    // named by their stamps, so an op equals another only where every
    // buffer, texture and program holds what it held then.
    struct Op {
        bool clear = false;
        std::array<float, 3> colour{};  // of a clear
        float alpha = 1, depth = 1;     // of a clear in the back buffers
        uint32_t mask = 0, stencil = 0;
        bool depthMask = true;
        GLenum depthFunc = GL_LESS;
        GLuint program = 0;
        uint64_t programStamp = 0;
        GLint vcLocation = -1, vcCount = 0, fcLocation = -1, fcCount = 0;
        std::vector<float> constants;  // the vertex registers used, then the fragment ones
        struct Attr {
            GLuint buffer = 0;
            uint64_t stamp = 0;
            int stride = 0, offset = 0;
            GpuVertexFormat format = GpuVertexFormat::Float4;
            bool operator==(const Attr&) const = default;
        } attrs[kSlots];
        struct Tex {
            GLuint name = 0;
            uint64_t stamp = 0;
            bool operator==(const Tex&) const = default;
        } textures[kSlots];
        GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
        GLenum cull = GL_NONE;
        GLuint indices = 0;
        uint64_t indexStamp = 0;
        int first = 0, count = 0;
        bool operator==(const Op&) const = default;
    };
    std::vector<Op> shownOps;  // the last presented frame, from its clear
    bool shownHeld = false;    // the front buffer holds just what shownOps draw
    std::vector<Op> ops;       // this frame's so far
    bool diverged = false;     // an op of this frame differed from the front buffer's
    size_t deferred = 0;       // draws of this frame held back

    // Whether `op`, this frame's next, can wait: so far the frame is the
    // front buffer's, op for op. Recorded either way.
    bool matches(const Op& op) const {
        return !diverged && shownHeld && ops.size() < shownOps.size() && shownOps[ops.size()] == op;
    }
    void forgetFrames() {
        shownOps.clear();
        ops.clear();
        shownHeld = diverged = false;
        deferred = 0;
    }
    // The op's program made current with these registers.
    static void sendConstants(const Op& op, const float* vc, const float* fc);
    // The draw an op recorded, made now (its program's registers as they stand).
    void issue(const Op& op);
    // A clear an op recorded, made on the bound back buffer.
    void clearNow(const Op& op, bool depthBuffers);
    uint64_t frames = 0;  // presents, less those of frames the front buffer held already
    // Frame damage: each presented frame's (the whole back buffer unless
    // told less), newest first, and the frame each back buffer holds (0:
    // none known). A frame told its damage over a buffer that holds an
    // older frame is drawn scissored to `region`.
    DamageHistory history;
    uint64_t holds[2] = {0, 0};
    bool damageTold = false;
    WindowBox damage;
    bool scissor = false;
    WindowBox region;
    // The frames up to this one came before the history: what changed since
    // any of them is unknown (other back buffers, maybe of another size).
    uint64_t damageFrom = 0;
    void forgetDamage() {
        history.clear();
        damageFrom = frames;
        holds[0] = holds[1] = 0;
        damageTold = scissor = false;
    }

    // Names of released textures with their storage, oldest first.
    struct Pooled {
        GLuint name;
        int width, height;
        size_t bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
    };
    std::vector<Pooled> pool;
    size_t poolBytes = 0;

    // live: the names are still the driver's to free.
    void freePool(bool live) {
        for (Pooled& t : pool)
            if (live) glDeleteTextures(1, &t.name);
        pool.clear();
        poolBytes = 0;
    }

    void freeBackBuffers() {
        for (int i = 0; i < 2; ++i) {
            if (fbo[i]) glDeleteFramebuffers(1, &fbo[i]);
            if (color[i]) glDeleteTextures(1, &color[i]);
            if (depth[i]) glDeleteRenderbuffers(1, &depth[i]);
            fbo[i] = color[i] = depth[i] = 0;
            oneColour[i] = false;
        }
        forgetDamage();
        hasFront = false;
    }
};

}  // namespace platform
