#include "platform/gpu/GlHost.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstring>

namespace platform::glhost {

namespace {
SDL_Window* window = nullptr;     // the shell's window, when it gave one
SDL_Window* ownWindow = nullptr;  // hidden window for runs without a shell
SDL_GLContext context = nullptr;
uint64_t gen = 0;
int major = 0;
bool bgra = false;
bool rowLength = false;
bool driverHeld = false;
bool keepsFrame = false;
bool tellsAge = false;
uint64_t swapCount = 0;
// The surface's calls that take damage, found at run time; null where the
// driver does not offer them. Both extensions' swaps take the same arguments.
using SwapWithDamage = EGLBoolean (*)(EGLDisplay, EGLSurface, const EGLint*, EGLint);
using SetDamageRegion = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint*, EGLint);
SwapWithDamage swapWithDamage = nullptr;
SetDamageRegion setDamageRegion = nullptr;

SDL_Window* target() { return window ? window : ownWindow; }

}  // namespace

void setAttributes(int esMajor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, esMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Opaque: a compositor must not see through the window.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

namespace {

bool startVideo(std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool keepsPixels() {
    // The offscreen driver draws into a one-buffer surface that a swap leaves alone.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0) return true;
    // A window keeps them only where the driver agrees to; where the context
    // is not made through EGL there is no surface to ask.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    if (!eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) return false;
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}

// Whether a space-separated extension list (the driver's or the surface's)
// names `name` whole (not as the start of a longer name).
bool listed(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The current EGL surface's extensions; null where the context is not made through EGL.
const char* surfaceExtensions() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY || eglGetCurrentSurface(EGL_DRAW) == EGL_NO_SURFACE) return nullptr;
    return eglQueryString(display, EGL_EXTENSIONS);
}

// Whether the context's surface can say how old its back buffer is.
bool agesBuffers() {
    const char* ext = surfaceExtensions();
    return listed(ext, "EGL_EXT_buffer_age") || listed(ext, "EGL_KHR_partial_update");
}

void findDamageCalls() {
    const char* ext = surfaceExtensions();
    swapWithDamage = nullptr;
    setDamageRegion = nullptr;
    if (listed(ext, "EGL_KHR_swap_buffers_with_damage"))
        swapWithDamage = reinterpret_cast<SwapWithDamage>(eglGetProcAddress("eglSwapBuffersWithDamageKHR"));
    else if (listed(ext, "EGL_EXT_swap_buffers_with_damage"))
        swapWithDamage = reinterpret_cast<SwapWithDamage>(eglGetProcAddress("eglSwapBuffersWithDamageEXT"));
    if (listed(ext, "EGL_KHR_partial_update"))
        setDamageRegion = reinterpret_cast<SetDamageRegion>(eglGetProcAddress("eglSetDamageRegionKHR"));
}

// The box as EGL's rectangle: x, y from the bottom, width, height.
void eglRect(const WindowBox& b, EGLint (&rect)[4]) {
    int w = 0, h = 0;
    if (target()) SDL_GL_GetDrawableSize(target(), &w, &h);
    rect[0] = b.x0;
    rect[1] = h - b.y1;
    rect[2] = b.x1 - b.x0;
    rect[3] = b.y1 - b.y0;
}
}  // namespace

void setWindow(void* sdlWindow) {
    SDL_Window* w = static_cast<SDL_Window*>(sdlWindow);
    if (w == window) return;
    window = w;
    // A context that cannot draw into the new window counts as lost.
    if (context && (!target() || SDL_GL_MakeCurrent(target(), context) != 0)) lose();
    if (context) {
        keepsFrame = keepsPixels();
        tellsAge = agesBuffers();
        findDamageCalls();
    }
}

bool driverLoaded() { return driverHeld; }

bool ensure(std::string& error) {
    if (context) {
        if (SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(target(), context);
        return true;
    }
    if (!startVideo(error)) return false;
    // Held for the whole process: unloading the driver would leave what it
    // keeps for the process without an owner.
    if (!driverHeld) {
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            error = SDL_GetError();
            return false;
        }
        driverHeld = true;
    }
    // The attributes must be set before the window is made on some drivers.
    setAttributes(3);
    if (!target()) {
        // Large enough for a small stage to be put together in runs without a shell.
        ownWindow = SDL_CreateWindow("halvorine", 0, 0, 512, 512, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!ownWindow) {
            error = SDL_GetError();
            return false;
        }
    }
    context = SDL_GL_CreateContext(target());
    if (!context) {
        setAttributes(2);
        context = SDL_GL_CreateContext(target());
    }
    if (!context) {
        error = SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(target(), context);
    ++gen;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    major = 2;
    // "OpenGL ES 3.2 Mesa ..."
    if (version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3' && version[10] <= '9') major = 3;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    bgra = listed(ext, "GL_EXT_texture_format_BGRA8888");
    rowLength = major >= 3 || listed(ext, "GL_EXT_unpack_subimage");
    keepsFrame = keepsPixels();
    tellsAge = agesBuffers();
    findDamageCalls();
    return true;
}

bool exists() { return context != nullptr; }
uint64_t generation() { return gen; }

void lose() {
    swapWithDamage = nullptr;
    setDamageRegion = nullptr;
    if (!context) return;
    SDL_GL_MakeCurrent(target(), nullptr);
    SDL_GL_DeleteContext(context);
    context = nullptr;
}

int esMajor() { return major; }
bool hasBgraUpload() { return bgra; }
bool hasRowLengthUpload() { return rowLength; }

std::string driverInfo() {
    if (!context) return "";
    auto str = [](GLenum e) {
        const char* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "");
    };
    return str(GL_RENDERER) + " (" + str(GL_VERSION) + ", " + str(GL_VENDOR) + ")";
}

void drawableSize(int& width, int& height) {
    width = height = 0;
    if (target()) SDL_GL_GetDrawableSize(target(), &width, &height);
}

bool keepsFrameAfterSwap() { return context && keepsFrame; }

int bufferAge() {
    if (!context || !tellsAge) return 0;
    EGLint age = 0;
    if (!eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_BUFFER_AGE_EXT, &age)) return 0;
    return age > 0 ? age : 0;
}

void swap() {
    if (!context || !target()) return;
    SDL_GL_SwapWindow(target());
    ++swapCount;
}

void swap(const WindowBox& damage) {
    if (!context || !target()) return;
    if (!swapWithDamage || damage.empty()) {
        swap();
        return;
    }
    EGLint rect[4];
    eglRect(damage, rect);
    // SDL's own swap of an EGL window is the surface's plain swap.
    if (!swapWithDamage(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), rect, 1)) SDL_GL_SwapWindow(target());
    ++swapCount;
}

void announceDamage(const WindowBox& region) {
    if (!context || !setDamageRegion || region.empty()) return;
    EGLint rect[4];
    eglRect(region, rect);
    setDamageRegion(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), rect, 1);
}

uint64_t swaps() { return swapCount; }

void finish() {
    if (context) glFinish();
}

void flush() {
    if (context) glFlush();
}

void readPixelsTopFirst(int width, int height, std::vector<uint8_t>& rgba) {
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The driver reads bottom row first.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + row * y;
        uint8_t* b = rgba.data() + row * (height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

void shutdown() {
    lose();
    if (ownWindow) {
        SDL_DestroyWindow(ownWindow);
        ownWindow = nullptr;
    }
    window = nullptr;
}

}  // namespace platform::glhost
