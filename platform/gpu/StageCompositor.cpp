#include "platform/gpu/StageCompositor.h"

#include "platform/core/Log.h"
#include "platform/gpu/FramePlan.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuInternal.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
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

struct StageCompositor::Impl {
    using Box = WindowBox;
    // What the window shows, as put together last.
    struct Shown {
        int width = 0, height = 0;
        uint32_t colour = 0;
        const GpuContext* gpu = nullptr;
        uint64_t presents = 0;
        std::vector<StageLayer> layers;
        // The window's frame, under the layers, is this one colour.
        bool oneColour = false;
        std::array<float, 3> rgb{};
    } shown;
    // What the window's back buffer holds, and the damage of the frames it
    // may have missed.
    WindowTarget target;
    DamageHistory history;
    // The context that draws into the window, told when the window loses its pixels.
    Weak<GpuContext> windowGpu;
    // What the window holds under the layers while the context draws into
    // it: one colour, put there by a clear. Set whenever the window's frame
    // changes, so never left over from an earlier stay in the window.
    bool windowOneColour = false;
    std::array<float, 3> windowRgb{};

    // Whether a layer's pixels at one version and place hide the whole window.
    struct Hides {
        bool known = false, hides = false;
        uint64_t version = 0;
        double tx = 0, ty = 0;
        int width = 0, height = 0;
    };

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
        auto t = std::find_if(textures.begin(), textures.end(), [&](const Texture& t) { return t.id == l.id; });
        Hides seen;
        Hides& h = t != textures.end() ? t->hides : seen;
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

    // The window's box copied from a layer that hides it and copiesAsIs;
    // false (nothing drawn) when the driver cannot read that texture so.
    // `scissor`: the box is the scissor's, which is on.
    bool copyIntoWindow(const StageLayer& l, GLuint texture, int height, const Box& b, bool scissor) {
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

    uint64_t generation = 0;
    GLuint program = 0, vbo = 0;
    GLuint textureFbo = 0;  // for work on a texture: reading a layer's, clearing the compositor's texel
    bool copyWorks = true;  // false once the driver could not read a layer's texture
    GLint opaque = -1, tex = -1, mult = -1;
    // A texture for each layer, by the layer's id.
    struct Texture {
        uint64_t id = 0;
        GLuint name = 0;
        int width = 0, height = 0;
        uint64_t version = 0;
        bool used = false;
        Hides hides;
    };
    std::vector<Texture> textures;

    bool ready() {
        std::string why;
        if (!glhost::ensure(why)) return false;
        if (generation == glhost::generation() && program) return true;
        // A new driver context: everything of the old one is gone.
        generation = glhost::generation();
        textures.clear();
        textureFbo = 0;
        copyWorks = true;
        underTexture = 0;
        underWidth = underHeight = 0;
        colourTexel = 0;
        texelHolds = false;
        saved.clear();
        windowOneColour = false;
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

    // The window's framebuffer bound whole, with the program.
    void begin(int width, int height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(program);
        glUniform1i(tex, 0);
        glActiveTexture(GL_TEXTURE0);
    }

    // The layers from the bottom up. Those under the one at `hider` (see
    // topHider) are left out, and that one is copied into the window's box
    // (all of it without one) where it copiesAsIs.
    void drawLayers(int width, int height, const std::vector<StageLayer>& layers, uint64_t& uploads, int hider = -1,
                    const Box* box = nullptr) {
        for (auto& t : textures) t.used = false;
        if (layers.empty()) return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(opaque, 0.0f);
        for (size_t i = 0; i < layers.size(); ++i) {
            const StageLayer& l = layers[i];
            if (!l.bgra || l.width <= 0 || l.height <= 0) continue;
            if (static_cast<int>(i) < hider) {
                for (auto& t : textures)
                    if (t.id == l.id) t.used = true;  // hidden now, kept for when it shows again
                continue;
            }
            const GLuint name = textureFor(l, uploads);
            if (static_cast<int>(i) == hider && copiesAsIs(l) &&
                copyIntoWindow(l, name, height, box ? *box : Box{0, 0, width, height}, box != nullptr))
                continue;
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
            for (int i = 0; i < 4; ++i) {
                double px = cu[i], py = cv[i];
                p.apply(px, py);
                x[i] = static_cast<float>(px);
                y[i] = static_cast<float>(py);
            }
            drawQuad(width, height, x, y, {0, 1, 1, 0}, {0, 0, 1, 1});
        }
    }

    // Drops the textures of layers that are gone; layers outside the window
    // keep theirs for when they come back in.
    void keepTextures(const std::vector<StageLayer>& all, bool someOffWindow) {
        if (someOffWindow)
            for (auto& t : textures)
                for (const StageLayer& l : all)
                    if (t.id == l.id) t.used = true;
        for (auto& t : textures)
            if (!t.used) glDeleteTextures(1, &t.name);
        textures.erase(std::remove_if(textures.begin(), textures.end(), [](const auto& t) { return !t.used; }),
                       textures.end());
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // While the context draws into the window, the window's pixels under the
    // layers drawn over its frame are kept here, so that a frame can be
    // shown again, with other layers or none, without a new present. They
    // are read back and drawn back with the compositor's own program: a blit
    // between the window and this RGBA texture is no plain copy (the window
    // keeps BGRA, bottom row first), and a software driver builds a shader
    // for each blit of that kind the first time, tens of milliseconds each;
    // the readback waits for the frame, which such a driver does before a
    // swap anyway.
    GLuint underTexture = 0;
    int underWidth = 0, underHeight = 0;
    std::vector<Box> saved;
    std::vector<uint8_t> readBack;
    // Over a frame of one colour nothing is read back, as the frame under
    // every box is that colour: the boxes are drawn back from one texel
    // cleared to it, the same bytes as the window's clear. (A scissored
    // clear of the boxes would be a draw the software driver builds a shader
    // for, milliseconds the first time.)
    bool savedOneColour = false;          // the boxes in `saved` are of the texel's colour
    int savedWidth = 0, savedHeight = 0;  // the window's size when they were saved
    GLuint colourTexel = 0;
    bool texelHolds = false;  // the texel holds texelRgb
    std::array<float, 3> texelRgb{};

    // A texture RGBA, sampled texel for pixel, as the context's frames are:
    // the draw that puts it back is one the driver has built already.
    static GLuint newTexture(int width, int height) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return t;
    }

    void saveUnder(const std::vector<StageLayer>& layers, int width, int height, uint64_t& readBacks) {
        if (layers.empty()) return;
        savedOneColour = windowOneColour;
        savedWidth = width;
        savedHeight = height;
        if (savedOneColour) {
            if (!colourTexel) colourTexel = newTexture(1, 1);
            if (!texelHolds || texelRgb != windowRgb) {
                if (!textureFbo) glGenFramebuffers(1, &textureFbo);
                glBindFramebuffer(GL_FRAMEBUFFER, textureFbo);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexel, 0);
                glDisable(GL_SCISSOR_TEST);
                glClearColor(windowRgb[0], windowRgb[1], windowRgb[2], 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                texelHolds = true;
                texelRgb = windowRgb;
            }
            for (const StageLayer& l : layers) {
                Box b;
                if (layerBounds(l, width, height, &b)) saved.push_back(b);
            }
            return;
        }
        if (underWidth != width || underHeight != height || !underTexture) {
            if (underTexture) glDeleteTextures(1, &underTexture);
            underTexture = newTexture(width, height);
            underWidth = width;
            underHeight = height;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, underTexture);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        for (const StageLayer& l : layers) {
            Box b;
            if (!layerBounds(l, width, height, &b)) continue;
            // Rows bottom first in both, as the window keeps them.
            const int w = b.x1 - b.x0, h = b.y1 - b.y0, y = height - b.y1;
            readBack.resize(static_cast<size_t>(w) * h * 4);
            glReadPixels(b.x0, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
            ++readBacks;
            glTexSubImage2D(GL_TEXTURE_2D, 0, b.x0, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
            saved.push_back(b);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Puts back what the last layers covered: the window shows the frame alone.
    void restoreUnder(int width, int height) {
        if (!saved.empty() && savedWidth == width && savedHeight == height) {
            begin(width, height);
            glDisable(GL_BLEND);
            glUniform1f(opaque, 1.0f);
            glBindTexture(GL_TEXTURE_2D, savedOneColour ? colourTexel : underTexture);
            const float fw = static_cast<float>(width), fh = static_cast<float>(height);
            for (const Box& b : saved) {
                const float x0 = static_cast<float>(b.x0), y0 = static_cast<float>(b.y0), x1 = static_cast<float>(b.x1),
                            y1 = static_cast<float>(b.y1);
                if (savedOneColour)
                    drawRect(width, height, x0, y0, x1, y1, 0.5f, 0.5f, 0.5f, 0.5f);
                else  // the texture keeps the window's rows, bottom first
                    drawRect(width, height, x0, y0, x1, y1, x0 / fw, 1.0f - y0 / fh, x1 / fw, 1.0f - y1 / fh);
            }
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        saved.clear();
    }

    // The frame is in the window: put the layers over it, keeping what they
    // cover. False when the window cannot serve.
    bool composeInWindow(GpuContext& gpu, int width, int height, uint64_t presents,
                         const std::vector<StageLayer>& layers, uint64_t& uploads, uint64_t& readBacks) {
        if (!GpuFrameAccess::canDrawToWindow(gpu, width, height) || !GpuFrameAccess::windowHoldsPresentedFrame(gpu))
            return false;
        const bool fresh = shown.gpu == &gpu && shown.presents != presents;
        float one[3];
        if (GpuFrameAccess::heldBackColour(gpu, one)) {
            // A new frame of one colour: a clear puts it under everything.
            begin(width, height);
            glClearColor(one[0], one[1], one[2], 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            GpuFrameAccess::windowShowsHeldBackColour(gpu);
            saved.clear();
            windowOneColour = true;
            windowRgb = {one[0], one[1], one[2]};
        } else if (fresh) {
            saved.clear();  // a new frame under everything
            windowOneColour = false;
        } else if (windowOneColour && savedOneColour) {
            // The window holds its one colour and the layers over it, nothing
            // else: a clear of the whole window puts back the same bytes. It
            // is no draw, so the driver builds no shader for it, and it costs
            // less than drawing the boxes back.
            begin(width, height);
            glClearColor(windowRgb[0], windowRgb[1], windowRgb[2], 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            saved.clear();
        } else {
            restoreUnder(width, height);
        }
        saveUnder(layers, width, height, readBacks);
        begin(width, height);
        drawLayers(width, height, layers, uploads, topHider(layers, width, height));
        GpuFrameAccess::windowShowsFrameAlone(gpu, layers.empty());
        return true;
    }

    // What a whole or scissored stage drew under its layers.
    enum class Under : uint8_t { Colour, Frame, OneColourFrame };

    // The stage drawn over the window's back buffer: the stage colour, the
    // context's frame and the layers, all of the window or only `box` of it.
    // A frame of one colour gives its colour in `one`.
    Under drawStage(int width, int height, uint32_t stageColour, const GpuContext* gpu,
                    const std::vector<StageLayer>& layers, int hider, const Box* box, uint64_t& uploads,
                    float (&one)[3]) {
        if (box) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(box->x0, height - box->y1, box->x1 - box->x0, box->y1 - box->y0);
        }
        uint32_t frame = 0;
        int fw = 0, fh = 0;
        const bool hasFrame = gpu && GpuFrameAccess::presentedFrame(*gpu, frame, fw, fh);
        const bool frameCoversWindow = hasFrame && fw >= width && fh >= height;
        const bool oneColourFrame = frameCoversWindow && GpuFrameAccess::presentedColour(*gpu, one);
        // Under a layer that hides the window nothing shows: no clear, no frame.
        if (hider < 0) {
            if (!frameCoversWindow) {
                glClearColor(static_cast<float>((stageColour >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((stageColour >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(stageColour & 0xFF) / 255.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            // A frame of one colour over the whole window is shown by a clear: the
            // same pixels for a fraction of a copy's work.
            if (oneColourFrame) {
                glClearColor(one[0], one[1], one[2], 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            } else if (hasFrame) {
                // The frame's first row is its bottom one.
                glDisable(GL_BLEND);
                glUniform1f(opaque, 1.0f);
                glBindTexture(GL_TEXTURE_2D, frame);
                drawRect(width, height, 0, 0, static_cast<float>(fw), static_cast<float>(fh), 0, 1, 1, 0);
            }
        }
        drawLayers(width, height, layers, uploads, hider, box);
        if (box) glDisable(GL_SCISSOR_TEST);
        return oneColourFrame ? Under::OneColourFrame : frameCoversWindow ? Under::Frame : Under::Colour;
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
        if (impl_->textureFbo) glDeleteFramebuffers(1, &impl_->textureFbo);
        glDeleteBuffers(1, &impl_->vbo);
        if (impl_->underTexture) glDeleteTextures(1, &impl_->underTexture);
        if (impl_->colourTexel) glDeleteTextures(1, &impl_->colourTexel);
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
    // Nor does the window hold the context's frame any longer: its next is drawn.
    if (GpuContext* gpu = impl_->windowGpu.get()) GpuFrameAccess::windowLostFrame(*gpu);
}

bool StageCompositor::compose(int width, int height, uint32_t stageColour, const GpuContext* gpu,
                              const std::vector<StageLayer>& allLayers) {
    Impl& s = *impl_;
    if (width <= 0 || height <= 0) return false;
    // Layers that lie wholly outside the window add nothing to it.
    std::vector<StageLayer> onlyOn;
    onlyOn.reserve(allLayers.size());
    for (const StageLayer& l : allLayers)
        if (layerBounds(l, width, height)) onlyOn.push_back(l);
    const bool offWindow = onlyOn.size() != allLayers.size();
    const std::vector<StageLayer>& layers = onlyOn;
    if (s.generation != glhost::generation()) s.target.holdsShown = false;
    if (!s.ready()) return false;
    if (gpu && !gpu->alive()) gpu = nullptr;
    s.windowGpu = gpu && GpuFrameAccess::drawsToWindow(*gpu) ? Weak<GpuContext>(const_cast<GpuContext*>(gpu))
                                                             : Weak<GpuContext>();
    const uint64_t presents = gpu ? GpuFrameAccess::frameCount(*gpu) : 0;
    // A new frame of the one colour the window shows under its layers: the
    // window holds that frame already.
    float held[3];
    if (gpu && s.target.holdsShown && s.shown.oneColour && s.shown.gpu == gpu && s.shown.presents != presents &&
        GpuFrameAccess::heldBackColour(*gpu, held) && std::equal(held, held + 3, s.shown.rgb.begin())) {
        GpuFrameAccess::windowShowsHeldBackColour(*const_cast<GpuContext*>(gpu));
        s.shown.presents = presents;
    }
    // The window already shows this: nothing is drawn and nothing need be
    // swapped. Unless the context drew into it since its present.
    const bool inWindow = gpu && GpuFrameAccess::drawsToWindow(*gpu);
    const bool drawnOver = inWindow && !GpuFrameAccess::windowHoldsPresentedFrame(*gpu);
    const StageScene was{s.shown.width,
                         s.shown.height,
                         s.shown.colour,
                         reinterpret_cast<uintptr_t>(s.shown.gpu),
                         s.shown.presents,
                         false,
                         {},
                         s.shown.layers,
                         -1};
    // A context drawing into the window shows its new frames under any layer.
    const int hider = inWindow ? -1 : s.topHider(layers, width, height);
    StageScene next{width, height, stageColour, reinterpret_cast<uintptr_t>(gpu), presents, {}, {}, layers, hider};
    next.gpuDamageKnown =
        gpu && s.shown.gpu == gpu && GpuFrameAccess::frameDamage(*gpu, s.shown.presents, next.gpuDamage);
    s.target.preserved = glhost::keepsFrameAfterSwap();
    s.target.bufferAge = glhost::bufferAge();
    // Drawn over unpresented, the window no longer shows what was composed.
    if (drawnOver) s.target.holdsShown = false;
    const FramePlan plan = planFrame(&was, next, s.target, s.history);
    if (plan.way == FrameWay::Nothing) return false;
    s.target.holdsShown = true;
    s.history.push(plan.damage);
    width_ = width;
    height_ = height;
    s.begin(width, height);

    auto* context = const_cast<GpuContext*>(gpu);
    bool leftWindow = false;
    if (context && GpuFrameAccess::drawsToWindow(*context)) {
        leftWindow = true;
        if (s.composeInWindow(*context, width, height, presents, layers, uploads_, underReadBacks_)) {
            s.keepTextures(allLayers, offWindow);
            s.shown = {width, height, stageColour, gpu, presents, layers, s.windowOneColour, s.windowRgb};
            return true;
        }
        // The window can no longer stand in for the back buffer, or its frame
        // was drawn over unpresented: the frame (what is left of it) moves back
        // into the context's textures.
        s.restoreUnder(width, height);
        GpuFrameAccess::takeFrameFromWindow(*context);
        s.begin(width, height);
    }
    s.saved.clear();
    s.windowOneColour = false;
    // Only the layers changed, and the window kept the rest: what they
    // covered and cover now is drawn again, nothing else.
    const bool partial = !leftWindow && plan.way == FrameWay::Damaged;
    if (partial) ++partialComposes_;
    float one[3];
    const Impl::Under under =
        s.drawStage(width, height, stageColour, gpu, layers, hider, partial ? &plan.region : nullptr, uploads_, one);
    s.keepTextures(allLayers, offWindow);
    s.shown = {width, height, stageColour, gpu, presents, layers};
    // With nothing over the context's frame, its next frames are drawn into
    // the window directly, saving the copy of every frame.
    if (context && layers.empty() && under != Impl::Under::Colour &&
        GpuFrameAccess::canDrawToWindow(*gpu, width, height)) {
        GpuFrameAccess::drawToWindow(*context);
        GpuFrameAccess::windowShowsFrameAlone(*context, true);
        // The window holds that frame alone, one colour if a clear put it there.
        const bool oneColourFrame = under == Impl::Under::OneColourFrame;
        s.windowOneColour = oneColourFrame;
        if (oneColourFrame) s.windowRgb = {one[0], one[1], one[2]};
    }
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
