#include "platform/gpu/StageCompositor.h"

#include "platform/core/Log.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuInternal.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
const char* kVertex = R"(
attribute vec2 pos;
attribute vec2 uv;
varying vec2 t;
void main() { t = uv; gl_Position = vec4(pos, 0.0, 1.0); }
)";
const char* kFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 t;
uniform sampler2D tex;
uniform float opaque;
uniform vec4 mult;
void main() {
    vec4 c = texture2D(tex, t);
    if (opaque > 0.5) {
        gl_FragColor = vec4(c.rgb, 1.0);
    } else {
        // Colour multipliers work on straight colour, clamped as in the rasteriser.
        vec3 straight = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
        float a = clamp(c.a * mult.a, 0.0, 1.0);
        gl_FragColor = vec4(min(straight * mult.rgb, vec3(1.0)) * a, a);
    }
}
)";

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}
}  // namespace

namespace {
bool sameLayer(const StageLayer& a, const StageLayer& b) {
    const Affine &p = a.place, &q = b.place;
    return a.id == b.id && a.version == b.version && a.width == b.width && a.height == b.height && p.a == q.a &&
           p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty && a.red == b.red &&
           a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}
}  // namespace

struct StageCompositor::Impl {
    // What the window shows, as put together last.
    struct Shown {
        bool valid = false;
        int width = 0, height = 0;
        uint32_t colour = 0;
        const GpuContext* gpu = nullptr;
        uint64_t presents = 0;
        std::vector<StageLayer> layers;
    } shown;

    bool unchanged(int width, int height, uint32_t colour, const GpuContext* gpu, uint64_t presents,
                   const std::vector<StageLayer>& layers) const {
        if (!shown.valid || shown.width != width || shown.height != height || shown.colour != colour ||
            shown.gpu != gpu || shown.presents != presents || shown.layers.size() != layers.size())
            return false;
        for (size_t i = 0; i < layers.size(); ++i)
            if (!sameLayer(shown.layers[i], layers[i])) return false;
        return true;
    }

    uint64_t generation = 0;
    GLuint program = 0, vbo = 0;
    GLint opaque = -1, tex = -1, mult = -1;
    // A texture for each layer, by the layer's id.
    struct Texture {
        uint64_t id = 0;
        GLuint name = 0;
        int width = 0, height = 0;
        uint64_t version = 0;
        bool used = false;
    };
    std::vector<Texture> textures;

    bool ready() {
        std::string why;
        if (!glhost::ensure(why)) return false;
        if (generation == glhost::generation() && program) return true;
        // A new driver context: everything of the old one is gone.
        generation = glhost::generation();
        textures.clear();
        GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, 0, "pos");
        glBindAttribLocation(program, 1, "uv");
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            logLine("Stage drawing: the driver could not build its program");
            glDeleteProgram(program);
            program = 0;
            return false;
        }
        opaque = glGetUniformLocation(program, "opaque");
        tex = glGetUniformLocation(program, "tex");
        mult = glGetUniformLocation(program, "mult");
        glGenBuffers(1, &vbo);
        return true;
    }

    void freeTextures() {
        for (auto& t : textures) glDeleteTextures(1, &t.name);
        textures.clear();
    }

    // The layer's texture, its pixels uploaded when they changed; counts uploads.
    GLuint textureFor(const StageLayer& l, uint64_t& uploads) {
        auto it = std::find_if(textures.begin(), textures.end(), [&](const Texture& t) { return t.id == l.id; });
        if (it == textures.end()) {
            Texture t;
            t.id = l.id;
            glGenTextures(1, &t.name);
            glBindTexture(GL_TEXTURE_2D, t.name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            textures.push_back(t);
            it = textures.end() - 1;
        }
        it->used = true;
        glBindTexture(GL_TEXTURE_2D, it->name);
        if (it->version != l.version || it->width != l.width || it->height != l.height || it->version == 0) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            bool sameSize = it->width == l.width && it->height == l.height;
            if (glhost::hasBgraUpload()) {
                if (sameSize)
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, l.width, l.height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, l.bgra);
                else
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, l.width, l.height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                                 l.bgra);
            } else {
                size_t n = static_cast<size_t>(l.width) * l.height * 4;
                std::vector<uint8_t> rgba(l.bgra, l.bgra + n);
                for (size_t i = 0; i < n; i += 4) std::swap(rgba[i], rgba[i + 2]);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            }
            it->width = l.width;
            it->height = l.height;
            it->version = l.version;
            ++uploads;
        }
        return it->name;
    }

    // A quad at four framebuffer points (origin top-left) with the texture
    // coordinates of each.
    void drawQuad(int fbW, int fbH, const float (&x)[4], const float (&y)[4], const float (&u)[4],
                  const float (&v)[4]) {
        auto cx = [&](float p) { return 2.0f * p / static_cast<float>(fbW) - 1.0f; };
        auto cy = [&](float p) { return 1.0f - 2.0f * p / static_cast<float>(fbH); };
        float quad[16];
        for (int i = 0; i < 4; ++i) {
            quad[i * 4] = cx(x[i]);
            quad[i * 4 + 1] = cy(y[i]);
            quad[i * 4 + 2] = u[i];
            quad[i * 4 + 3] = v[i];
        }
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        for (GLuint i = 2; i < 8; ++i) glDisableVertexAttribArray(i);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }

    // A rectangle in framebuffer pixels with texture coordinates for its
    // top-left and bottom-right corners.
    void drawRect(int fbW, int fbH, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        drawQuad(fbW, fbH, {x0, x1, x1, x0}, {y0, y0, y1, y1}, {u0, u1, u1, u0}, {v0, v0, v1, v1});
    }
};

StageCompositor::StageCompositor() : impl_(new Impl()) {}

StageCompositor::~StageCompositor() {
    if (impl_->program && glhost::exists() && impl_->generation == glhost::generation()) {
        glDeleteProgram(impl_->program);
        glDeleteBuffers(1, &impl_->vbo);
        impl_->freeTextures();
    }
    delete impl_;
}

bool StageCompositor::compose(int width, int height, uint32_t stageColour, const GpuContext* gpu,
                              const StagePicture* picture) {
    std::vector<StageLayer> layers;
    if (picture && picture->bgra && picture->width > 0 && picture->height > 0) {
        StageLayer l;
        l.bgra = picture->bgra;
        l.width = picture->width;
        l.height = picture->height;
        l.version = picture->version;
        l.id = ~uint64_t{0};
        layers.push_back(l);
    }
    return compose(width, height, stageColour, gpu, layers);
}

void StageCompositor::invalidate() { impl_->shown.valid = false; }

bool StageCompositor::compose(int width, int height, uint32_t stageColour, const GpuContext* gpu,
                              const std::vector<StageLayer>& layers) {
    Impl& s = *impl_;
    if (width <= 0 || height <= 0) return false;
    if (s.generation != glhost::generation()) s.shown.valid = false;
    if (!s.ready()) return false;
    if (gpu && !gpu->alive()) gpu = nullptr;
    const uint64_t presents = gpu ? gpu->presentCount() : 0;
    // The window already shows this: nothing is drawn and nothing need be swapped.
    if (s.unchanged(width, height, stageColour, gpu, presents, layers)) return false;
    width_ = width;
    height_ = height;

    auto* context = const_cast<GpuContext*>(gpu);
    if (gpu && GpuFrameAccess::drawsToWindow(*gpu)) {
        const bool fresh = s.shown.valid && s.shown.gpu == gpu && s.shown.presents != presents;
        if (layers.empty() && fresh && GpuFrameAccess::windowHoldsPresentedFrame(*gpu)) {
            // The context drew and presented its frame in the window itself.
            s.shown = {true, width, height, stageColour, gpu, presents, {}};
            return true;
        }
        // Layers go over the frame, or the window must be drawn again without
        // a new frame: the frame moves back into the context's textures first.
        GpuFrameAccess::takeFrameFromWindow(*context);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<float>((stageColour >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((stageColour >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(stageColour & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(s.program);
    glUniform1i(s.tex, 0);
    glActiveTexture(GL_TEXTURE0);

    uint32_t frame = 0;
    int fw = 0, fh = 0;
    if (gpu && GpuFrameAccess::presentedFrame(*gpu, frame, fw, fh)) {
        // The frame's first row is its bottom one.
        glDisable(GL_BLEND);
        glUniform1f(s.opaque, 1.0f);
        glBindTexture(GL_TEXTURE_2D, frame);
        s.drawRect(width, height, 0, 0, static_cast<float>(fw), static_cast<float>(fh), 0, 1, 1, 0);
    }

    const bool frameCoversWindow = fw >= width && fh >= height;
    for (auto& t : s.textures) t.used = false;
    if (!layers.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(s.opaque, 0.0f);
    }
    for (const StageLayer& l : layers) {
        if (!l.bgra || l.width <= 0 || l.height <= 0) continue;
        s.textureFor(l, uploads_);
        const Affine& p = l.place;
        // One texel to one pixel samples exactly; anything else is filtered.
        bool exact =
            p.a == 1 && p.b == 0 && p.c == 0 && p.d == 1 && p.tx == std::floor(p.tx) && p.ty == std::floor(p.ty);
        GLint filter = exact ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glUniform4f(s.mult, l.red, l.green, l.blue, l.alpha);
        float x[4], y[4];
        const double cu[4] = {0, double(l.width), double(l.width), 0},
                     cv[4] = {0, 0, double(l.height), double(l.height)};
        for (int i = 0; i < 4; ++i) {
            double px = cu[i], py = cv[i];
            p.apply(px, py);
            x[i] = static_cast<float>(px);
            y[i] = static_cast<float>(py);
        }
        s.drawQuad(width, height, x, y, {0, 1, 1, 0}, {0, 0, 1, 1});
    }
    // Textures of layers that are gone.
    for (auto& t : s.textures)
        if (!t.used) glDeleteTextures(1, &t.name);
    s.textures.erase(std::remove_if(s.textures.begin(), s.textures.end(), [](const auto& t) { return !t.used; }),
                     s.textures.end());
    glBindTexture(GL_TEXTURE_2D, 0);
    s.shown = {true, width, height, stageColour, gpu, presents, layers};
    // With nothing over the context's frame, its next frames are drawn into
    // the window directly, saving the copy of every frame.
    if (context && layers.empty() && frameCoversWindow && GpuFrameAccess::canDrawToWindow(*gpu, width, height))
        GpuFrameAccess::drawToWindow(*context);
    return true;
}

bool StageCompositor::readScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!width_ || !glhost::exists()) return false;
    width = width_;
    height = height_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glhost::readPixelsTopFirst(width, height, rgba);
    // The window is opaque whatever the driver keeps in alpha.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace platform
