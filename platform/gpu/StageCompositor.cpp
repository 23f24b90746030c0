#include "platform/gpu/StageCompositor.h"

#include "platform/core/Log.h"
#include "platform/gpu/FramePlan.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuContext.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace platform {

namespace {
const char* kVertex = R"(
attribute vec2 pos;
attribute vec2 uv;
varying vec2 t;
void main() { t = uv; gl_Position = vec4(pos, 0.0, 1.0); }
)";
// What both fragment programs begin with.
const char* kFragmentPrecision = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
)";
// The layers, placed and tinted.
const char* kLayerFragment = R"(
varying vec2 t;
uniform sampler2D tex;
uniform vec4 mult;
void main() {
    vec4 c = texture2D(tex, t);
    // Colour multipliers work on straight colour, clamped as in the rasteriser.
    vec3 straight = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    float a = clamp(c.a * mult.a, 0.0, 1.0);
    gl_FragColor = vec4(min(straight * mult.rgb, vec3(1.0)) * a, a);
}
)";
// The GPU frame, opaque. A program of its own, as plain as it can be: the
// driver draws a whole window of it for less than half what a pass of the
// layers' program costs.
const char* kFrameFragment = R"(
varying vec2 t;
uniform sampler2D tex;
void main() { gl_FragColor = vec4(texture2D(tex, t).rgb, 1.0); }
)";

GLuint compile(GLenum type, const char* prefix, const char* src) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {prefix, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
}

// The quad program with that fragment program; 0 when the driver could not build it.
GLuint link(const char* fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, "", kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragmentPrecision, fragment);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glBindAttribLocation(p, 0, "pos");
    glBindAttribLocation(p, 1, "uv");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    glDeleteProgram(p);
    return 0;
}
}  // namespace

struct StageCompositor::Impl {
    using Box = WindowBox;
    // What the window shows, as put together last.
    StageScene shown;
    // What the window's back buffer holds, and the damage of the frames it
    // may have missed: the one account of the window's state.
    WindowTarget target;
    DamageHistory history;

    // Whether a layer's pixels at one version and place hide the whole window.
    struct Hides {
        bool known = false, hides = false;
        uint64_t version = 0;
        double tx = 0, ty = 0;
        int width = 0, height = 0;
    };

    uint64_t generation = 0;
    GLuint program = 0, vbo = 0;
    GLuint textureFbo = 0;    // for reading a layer's texture
    GLuint white = 0;         // one white texel, for fills in part
    bool copyWorks = true;    // false once the driver could not read a layer's texture
    GLuint frameProgram = 0;  // the GPU frame's program
    GLint mult = -1;
    // A texture for each layer, by the layer's id.
    struct Texture {
        uint64_t id = 0;
        GLuint name = 0;
        int width = 0, height = 0;
        uint64_t version = 0;
        Hides hides;
    };
    std::vector<Texture> textures;

    Texture* textureOf(uint64_t id) {
        auto t = std::find_if(textures.begin(), textures.end(), [&](const Texture& t) { return t.id == id; });
        return t != textures.end() ? &*t : nullptr;
    }

    // Whether the layer hides the whole window: placed texel for pixel, not
    // faded, and opaque over every window pixel. Worked out once for each
    // version and place of a layer's pixels, kept with the layer's texture.
    bool hidesWindow(const StageLayer& l, int width, int height) {
        const Affine& p = l.place;
        if (!l.bgra || l.alpha != 1 || p.a != 1 || p.b != 0 || p.c != 0 || p.d != 1 || p.tx != std::floor(p.tx) ||
            p.ty != std::floor(p.ty))
            return false;
        // The window's pixels in the layer's own.
        const double x0 = -p.tx, y0 = -p.ty, x1 = x0 + width, y1 = y0 + height;
        if (x0 < 0 || y0 < 0 || x1 > l.width || y1 > l.height) return false;
        Texture* t = textureOf(l.id);
        Hides seen;
        Hides& h = t ? t->hides : seen;
        if (h.known && h.version == l.version && h.tx == p.tx && h.ty == p.ty && h.width == width && h.height == height)
            return h.hides;
        h = {true, false, l.version, p.tx, p.ty, width, height};
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
            const uint8_t* row = l.bgra + (static_cast<size_t>(y) * l.width + static_cast<size_t>(x0)) * 4;
            for (int x = 0; x < width; ++x)
                if (row[x * 4 + 3] != 255) return false;
        }
        return h.hides = true;
    }

    // The topmost layer that hides the window; -1 when none. What lies under
    // it does not show, whatever its tint: its pixels are opaque.
    int topHider(const std::vector<StageLayer>& layers, int width, int height) {
        for (size_t i = layers.size(); i-- > 0;)
            if (hidesWindow(layers[i], width, height)) return static_cast<int>(i);
        return -1;
    }

    // A layer that hides the window untinted is the window's pixels as they
    // stand in its texture: copied in, rows flipped, it costs a copy of the
    // rows where a draw would pass a shader over every pixel. Its texture is
    // uploaded in the window's own format, so the driver copies it plainly.
    bool copiesAsIs(const StageLayer& l) const {
        return copyWorks && glhost::esMajor() >= 3 && glhost::hasBgraUpload() && l.red == 1 && l.green == 1 &&
               l.blue == 1;
    }

    // The stage as the compositor reads it this frame; it takes the layers.
    StageScene scene(int width, int height, uint32_t colour, const GpuContext* gpu, const PresentedFrame& frame,
                     std::vector<StageLayer> layers) {
        StageScene s;
        s.width = width;
        s.height = height;
        s.colour = colour;
        if (frame.texture) {
            s.gpu = reinterpret_cast<uintptr_t>(gpu);
            s.gpuFrame = frame.version;
            s.gpuWidth = frame.width;
            s.gpuHeight = frame.height;
            s.gpuOneColour = frame.oneColour;
            s.gpuDamageKnown = frame.damageKnown;
            s.gpuDamage = frame.damage;
        }
        s.layers = std::move(layers);
        s.hider = topHider(s.layers, width, height);
        s.hiderCopies = s.hider >= 0 && copiesAsIs(s.layers[static_cast<size_t>(s.hider)]);
        return s;
    }

    bool ready() {
        std::string why;
        if (!glhost::ensure(why)) return false;
        if (generation == glhost::generation() && program) return true;
        // A new driver context: everything of the old one is gone, the
        // window's pixels too.
        generation = glhost::generation();
        target.holdsShown = false;
        history.clear();
        textures.clear();
        textureFbo = 0;
        white = 0;
        copyWorks = true;
        program = link(kLayerFragment);
        frameProgram = program ? link(kFrameFragment) : 0;
        if (!frameProgram) {
            logLine("Stage drawing: the driver could not build its program");
            if (program) glDeleteProgram(program);
            program = 0;
            return false;
        }
        mult = glGetUniformLocation(program, "mult");
        // Both programs read texture unit 0, the sampler's first value.
        glGenBuffers(1, &vbo);
        return true;
    }

    void freeTextures() {
        for (auto& t : textures) glDeleteTextures(1, &t.name);
        textures.clear();
    }

    // The layer's texture, its pixels uploaded when they changed; counts uploads.
    GLuint textureFor(const StageLayer& l, uint64_t& uploads) {
        Texture* it = textureOf(l.id);
        if (!it) {
            Texture t;
            t.id = l.id;
            glGenTextures(1, &t.name);
            glBindTexture(GL_TEXTURE_2D, t.name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            textures.push_back(t);
            it = &textures.back();
        }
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

    // Drops the textures of layers that are gone; layers outside the window
    // or hidden keep theirs for when they show again.
    void keepTextures(const std::vector<StageLayer>& all) {
        auto gone = [&](const Texture& t) {
            return std::none_of(all.begin(), all.end(), [&](const StageLayer& l) { return l.id == t.id; });
        };
        for (auto& t : textures)
            if (gone(t)) glDeleteTextures(1, &t.name);
        textures.erase(std::remove_if(textures.begin(), textures.end(), gone), textures.end());
        glBindTexture(GL_TEXTURE_2D, 0);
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

    // The window's framebuffer bound whole; each executor takes its program.
    void begin(int width, int height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glActiveTexture(GL_TEXTURE0);
    }

    // The executors, one for each base of the frame and one for the layers.
    // Each works within the scissor when one is set.

    // The whole window in one colour (the driver clears whole tiles for next
    // to nothing).
    static void clearTo(float r, float g, float b) {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // The window's box in the stage colour: whole, a clear. In part, a
    // clear would have the driver build a program of its own for a
    // scissored clear, once a run and never kept; the layers' program and
    // blending draw the box instead, from a white texel tinted to the
    // colour. Opaque, blended ONE/ONE_MINUS_SRC_ALPHA, that leaves exactly
    // the colour: each channel is a byte over 255, which the shader passes
    // through unchanged.
    void fillWith(int width, int height, const Box& box, bool scissor, uint32_t colour) {
        const float r = static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                    g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                    b = static_cast<float>(colour & 0xFF) / 255.0f;
        if (!scissor) {
            clearTo(r, g, b);
            return;
        }
        glUseProgram(program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform4f(mult, r, g, b, 1.0f);
        glBindTexture(GL_TEXTURE_2D, whiteTexture());
        drawRect(width, height, static_cast<float>(box.x0), static_cast<float>(box.y0), static_cast<float>(box.x1),
                 static_cast<float>(box.y1), 0, 0, 1, 1);
    }

    // One opaque white texel, in the layers' format and sampled as they are
    // placed texel for pixel, so that the fill shares their driver state.
    GLuint whiteTexture() {
        if (white) return white;
        const uint8_t texel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const GLenum format = glhost::hasBgraUpload() ? GL_BGRA_EXT : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), 1, 1, 0, format, GL_UNSIGNED_BYTE, texel);
        return white;
    }

    // The GPU frame, opaque, one pixel to one pixel from the top-left; its
    // first row is its bottom one. Drawn with a program of ours, not copied
    // by a blit: the driver builds the program for a blit into the window
    // anew in every run, where it keeps ours from one run to the next.
    void drawFrame(int width, int height, const PresentedFrame& f) {
        glUseProgram(frameProgram);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, f.texture);
        drawRect(width, height, 0, 0, static_cast<float>(f.width), static_cast<float>(f.height), 0, 1, 1, 0);
    }

    // The window's box copied from the texture of a layer that hides it;
    // false (nothing drawn) when the driver cannot read that texture so.
    // `scissor`: the box is the scissor's, which is on.
    bool copyLayer(const StageLayer& l, GLuint texture, int height, const Box& b, bool scissor) {
        if (!textureFbo) glGenFramebuffers(1, &textureFbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, textureFbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            // A scissored copy is no plain copy for the driver: the box does its work.
            if (scissor) glDisable(GL_SCISSOR_TEST);
            const int tx = static_cast<int>(l.place.tx), ty = static_cast<int>(l.place.ty);
            // The texture's rows are top first, the window's bottom first.
            glBlitFramebuffer(b.x0 - tx, b.y0 - ty, b.x1 - tx, b.y1 - ty, b.x0, height - b.y0, b.x1, height - b.y1,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            if (scissor) glEnable(GL_SCISSOR_TEST);
        } else {
            copyWorks = false;
        }
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return complete;
    }

    // The layers from `from` up, blended, each placed and tinted.
    void drawLayers(int width, int height, const std::vector<StageLayer>& layers, size_t from, uint64_t& uploads) {
        if (from >= layers.size()) return;
        glUseProgram(program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (size_t i = from; i < layers.size(); ++i) {
            const StageLayer& l = layers[i];
            if (!l.bgra || l.width <= 0 || l.height <= 0) continue;
            textureFor(l, uploads);
            const Affine& p = l.place;
            // One texel to one pixel samples exactly; anything else is filtered.
            bool exact =
                p.a == 1 && p.b == 0 && p.c == 0 && p.d == 1 && p.tx == std::floor(p.tx) && p.ty == std::floor(p.ty);
            GLint filter = exact ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glUniform4f(mult, l.red, l.green, l.blue, l.alpha);
            float x[4], y[4];
            const double cu[4] = {0, double(l.width), double(l.width), 0},
                         cv[4] = {0, 0, double(l.height), double(l.height)};
            for (int k = 0; k < 4; ++k) {
                double px = cu[k], py = cv[k];
                p.apply(px, py);
                x[k] = static_cast<float>(px);
                y[k] = static_cast<float>(py);
            }
            drawQuad(width, height, x, y, {0, 1, 1, 0}, {0, 0, 1, 1});
        }
    }

    // Draws what the plan says, all of the window or only its region.
    void draw(const FramePlan& plan, const StageScene& next, const PresentedFrame& frame, uint64_t& uploads) {
        const int width = next.width, height = next.height;
        const bool scissor = plan.way == FrameWay::Damaged;
        const Box& box = plan.region;
        begin(width, height);
        if (scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(box.x0, height - box.y1, box.x1 - box.x0, box.y1 - box.y0);
        }
        size_t from = plan.firstLayer;
        switch (plan.base) {
            case FrameBase::StageColour:
                fillWith(width, height, box, scissor, next.colour);
                if (frame.texture) drawFrame(width, height, frame);
                break;
            case FrameBase::GpuFrame:
                drawFrame(width, height, frame);
                break;
            case FrameBase::GpuColour:  // only ever whole
                clearTo(frame.rgb[0], frame.rgb[1], frame.rgb[2]);
                break;
            case FrameBase::Hider:
                break;
            case FrameBase::HiderCopy: {
                const StageLayer& h = next.layers[from];
                if (copyLayer(h, textureFor(h, uploads), height, scissor ? box : Box{0, 0, width, height}, scissor))
                    ++from;
                begin(width, height);
                if (scissor) glEnable(GL_SCISSOR_TEST);
                break;
            }
        }
        drawLayers(width, height, next.layers, from, uploads);
        if (scissor) glDisable(GL_SCISSOR_TEST);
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
        glDeleteProgram(impl_->frameProgram);
        if (impl_->textureFbo) glDeleteFramebuffers(1, &impl_->textureFbo);
        if (impl_->white) glDeleteTextures(1, &impl_->white);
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

void StageCompositor::invalidate() {
    impl_->target.holdsShown = false;
    impl_->history.clear();
}

bool StageCompositor::compose(int width, int height, uint32_t stageColour, const GpuContext* gpu,
                              const std::vector<StageLayer>& allLayers) {
    Impl& s = *impl_;
    damage_ = {};
    if (width <= 0 || height <= 0) return false;
    if (!s.ready()) return false;
    // Layers that lie wholly outside the window add nothing to it.
    std::vector<StageLayer> layers;
    layers.reserve(allLayers.size());
    for (const StageLayer& l : allLayers)
        if (layerBounds(l, width, height)) layers.push_back(l);
    // The context's frame, with what changed since the one the window shows.
    const uint64_t shownFrame =
        s.target.holdsShown && s.shown.gpu == reinterpret_cast<uintptr_t>(gpu) ? s.shown.gpuFrame : 0;
    const PresentedFrame frame = gpu ? gpu->presentedFrame(shownFrame) : PresentedFrame{};
    StageScene next = s.scene(width, height, stageColour, gpu, frame, std::move(layers));
    s.target.preserved = glhost::keepsFrameAfterSwap();
    s.target.bufferAge = s.target.preserved ? 0 : glhost::bufferAge();
    const FramePlan plan = planFrame(s.target.holdsShown ? &s.shown : nullptr, next, s.target, s.history);
    if (plan.way == FrameWay::Nothing) return false;
    s.target.holdsShown = true;
    s.history.push(plan.damage);
    damage_ = plan.damage;
    // Where the surface takes it, it is told first what this frame draws.
    if (!s.target.preserved) glhost::announceDamage(plan.region);
    s.draw(plan, next, frame, uploads_);
    if (plan.way == FrameWay::Damaged) ++partialComposes_;
    s.keepTextures(allLayers);
    s.shown = std::move(next);
    width_ = width;
    height_ = height;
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
