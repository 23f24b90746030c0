// The start-up benchmark's raw equivalent, a program of its own: what the
// app's start-up comes to when written plainly. It opens an offscreen SDL
// window with the GL ES context the shell asks for, uploads a finished
// picture of the home page (a PNG) as one texture, draws it over the window
// once, presents and quits.
//
//     startup_raw PICTURE.png
#include "../RawGlWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Needs no vertex buffer, as corners come from gl_VertexID. Ids 0, 1 and 2 give p (0,0), (2,0) and
// (0,2), so positions (-1,-1), (3,-1) and (-1,3); clipping leaves exactly the window.
const char* kVertex = R"(#version 300 es
out vec2 uv;
void main() {
    // One triangle over the whole window; uv runs 0..1 over the window,
    // v down from its top, as the picture's rows run.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = vec2(p.x, 1.0 - p.y);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 uv;
uniform sampler2D picture;
out vec4 colour;
void main() { colour = texture(picture, uv); }
)";

// Returns 0 when compilation fails, which GL never uses as a shader name, so main can test both
// shaders at once.
GLuint shader(GLenum kind, const char* text) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// Returns 1 so that main can report and exit in one statement.
int fail(const char* what) {
    std::fprintf(stderr, "startup_raw: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return fail("usage: startup_raw PICTURE.png");

    png_image image{};
    // libpng checks the version before it reads, so it must be set first.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) return fail("cannot read the picture");
    // Set between the two read calls: the first fills in the size, the second converts to this
    // format. PNG_IMAGE_SIZE depends on it too, giving 4 bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return fail("cannot decode the picture");
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);

    // The final 0 keeps a driver already chosen in the environment. SDL reads the variable during
    // video start-up, so this comes before it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    // SDL applies GL attributes when it creates the window and context, so they have to be in
    // place by then.
    bench::setRawGlAttributes();
    SDL_Window* window = SDL_CreateWindow("raw", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // A failed window also leaves gl null, so the one check below covers both.
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) return fail("no GL context");
    SDL_GL_MakeCurrent(window, gl);
    // Presenting should not wait for a display refresh.
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    GLuint vs = shader(GL_VERTEX_SHADER, kVertex), fs = shader(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) return fail("a shader did not compile");
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return fail("the program did not link");

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps. With level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, w, h);
    glUseProgram(program);
    // Sets a uniform of the current program, hence after glUseProgram. Unit 0 is the active unit
    // by default, where the texture was bound.
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    SDL_GL_SwapWindow(window);
    // Waits until the drawing is really done, so the run includes it.
    glFinish();
    // GL keeps an error until it is asked for, so this one query covers the earlier calls. It
    // needs the context, so it precedes the teardown.
    const bool drawn = glGetError() == GL_NO_ERROR;

    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return drawn ? 0 : fail("a GL call failed");
}
