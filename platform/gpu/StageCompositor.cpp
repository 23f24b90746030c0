#include "platform/gpu/StageCompositor.h"

#include "platform/core/Log.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuInternal.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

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
void main() {
    vec4 c = texture2D(tex, t);
    gl_FragColor = opaque > 0.5 ? vec4(c.rgb, 1.0) : c;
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
    uint64_t generation = 0;
    GLuint program = 0, vbo = 0, picture = 0;
    GLint opaque = -1, tex = -1;
    int pictureW = 0, pictureH = 0;
    uint64_t pictureVersion = 0;
    bool havePicture = false;

    bool ready() {
        std::string why;
        if (!glhost::ensure(why)) return false;
        if (generation == glhost::generation() && program) return true;
        // A new driver context: everything of the old one is gone.
        generation = glhost::generation();
        havePicture = false;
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
        glGenBuffers(1, &vbo);
        glGenTextures(1, &picture);
        glBindTexture(GL_TEXTURE_2D, picture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        pictureW = pictureH = 0;
        return true;
    }

    // A rectangle in framebuffer pixels (origin top-left) with texture
    // coordinates for its top-left and bottom-right corners.
    void drawRect(int fbW, int fbH, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        auto cx = [&](float x) { return 2.0f * x / static_cast<float>(fbW) - 1.0f; };
        auto cy = [&](float y) { return 1.0f - 2.0f * y / static_cast<float>(fbH); };
        const float quad[] = {cx(x0), cy(y1), u0, v1, cx(x0), cy(y0), u0, v0,
                              cx(x1), cy(y0), u1, v0, cx(x1), cy(y1), u1, v1};
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        for (GLuint i = 2; i < 8; ++i) glDisableVertexAttribArray(i);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
};

StageCompositor::StageCompositor() : impl_(new Impl()) {}

StageCompositor::~StageCompositor() {
    if (impl_->program && glhost::exists() && impl_->generation == glhost::generation()) {
        glDeleteProgram(impl_->program);
        glDeleteBuffers(1, &impl_->vbo);
        glDeleteTextures(1, &impl_->picture);
    }
    delete impl_;
}

void StageCompositor::compose(int width, int height, uint32_t stageColour, const GpuContext* gpu,
                              const StagePicture* picture) {
    Impl& s = *impl_;
    if (width <= 0 || height <= 0 || !s.ready()) return;
    width_ = width;
    height_ = height;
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

    if (picture && picture->bgra && picture->width > 0 && picture->height > 0) {
        glBindTexture(GL_TEXTURE_2D, s.picture);
        if (!s.havePicture || picture->version != s.pictureVersion || picture->width != s.pictureW ||
            picture->height != s.pictureH) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            if (glhost::hasBgraUpload()) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, picture->width, picture->height, 0, GL_BGRA_EXT,
                             GL_UNSIGNED_BYTE, picture->bgra);
            } else {
                size_t n = static_cast<size_t>(picture->width) * picture->height * 4;
                std::vector<uint8_t> rgba(picture->bgra, picture->bgra + n);
                for (size_t i = 0; i < n; i += 4) std::swap(rgba[i], rgba[i + 2]);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             rgba.data());
            }
            s.pictureW = picture->width;
            s.pictureH = picture->height;
            s.pictureVersion = picture->version;
            s.havePicture = true;
            ++uploads_;
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(s.opaque, 0.0f);
        s.drawRect(width, height, 0, 0, static_cast<float>(picture->width), static_cast<float>(picture->height), 0, 0,
                   1, 1);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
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
