/*
 * Builds a GL program from two shader texts and records where its constant registers live. An
 * upload checks the context, compiles both shaders, links, and only then replaces the program held
 * before. Uniform locations and register counts are read back afterwards, for the context to use
 * when it sends constants. A failure leaves its message in error_ and the earlier program in
 * place.
 */
#include "platform/gpu/GpuProgram.h"

#include "platform/gpu/GpuGl.h"

#include <algorithm>

namespace platform {

using namespace gpugl;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuProgram, "platform.gpu")

void GpuProgram::dispose() {
    GpuContext* c = owner_.get();
    // The context holds a reference to its current program, which must go before the driver's
    // object does.
    if (c && c->impl_ && c->impl_->program.get() == this) c->impl_->program = nullptr;
    GpuResource::dispose();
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

// True only when "300" follows "#version" on the same line, as in "#version 300 es". With no line
// break after it, find gives npos, the largest value, so the comparison still holds.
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
    // Comes before the link result is known, so even a failed link makes the held-back draws and
    // changes the stamp.
    aboutToChange();
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute locations take effect at the next link, so they are bound before it; va3 gets
    // location 3.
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
    // Reached only after a good link; freeing earlier would lose the working program on a failure.
    freeName();
    name_ = p;
    linked_ = true;
    // The new program has received no registers yet; the context's serial starts at 1, so 0 does
    // not match it.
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
        // GL reports an array by its first element: "vc[0]" is cut to "vc".
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        if (n == "vc") {
            vcLocation_ = glGetUniformLocation(p, "vc");
            // Capped at the registers the context keeps, whatever size the shader declares.
            vcCount_ = std::min(size, GpuContext::kVertexRegisters);
        } else if (n == "fc") {
            fcLocation_ = glGetUniformLocation(p, "fc");
            fcCount_ = std::min(size, GpuContext::kFragmentRegisters);
        }
    }
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    // glUniform1i acts on the current program. Each sampler found is tied to the unit of its
    // number, so fs2 reads unit 2; an unused one has location -1.
    glUseProgram(p);
    for (int i = 0; i < GpuContext::kSlots; ++i) {
        GLint loc = glGetUniformLocation(p, ("fs" + std::to_string(i)).c_str());
        if (loc >= 0) glUniform1i(loc, i);
    }
    glUseProgram(static_cast<GLuint>(previous));
    return true;
}

}  // namespace platform
