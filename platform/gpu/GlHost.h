#pragma once
// The one OpenGL ES context of the process and the window it draws into.
// Private to the platform layer: the runtime shell gives it its window; tests
// and tools without a shell get a hidden window of its own.

#include "platform/gpu/WindowBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::glhost {

// The window (an SDL_Window*) to draw into; null goes back to a hidden one.
void setWindow(void* sdlWindow);
// Makes the context (and a hidden window when none is set) if there is none,
// and makes it current. False with a reason when the driver gives none.
bool ensure(std::string& error);
bool exists();
// Whether this process has loaded the GL driver (it stays loaded to the end).
bool driverLoaded();
// Counts contexts made; objects of an earlier generation are gone.
uint64_t generation();
// Drops the context, as a device does when it loses it.
void lose();
// OpenGL ES major version of the context, and whether BGRA uploads are native.
int esMajor();
bool hasBgraUpload();
// Whether an upload can read rows spaced wider than the texture (GL_UNPACK_ROW_LENGTH).
bool hasRowLengthUpload();
std::string driverInfo();
// Size of the window's drawable area in pixels.
void drawableSize(int& width, int& height);
void swap();
// The same, telling the window system which window pixels changed where the
// surface takes that (EGL's swap with damage); an empty box: all of them.
void swap(const WindowBox& damage);
// Tells the surface, before anything is drawn in the frame, that only these
// window pixels will be drawn, where it takes that (EGL's partial update).
void announceDamage(const WindowBox& region);
// How many swaps were asked for since the process started.
uint64_t swaps();
// Whether the window's framebuffer still holds its pixels after a swap: an
// offscreen surface has one buffer, and a window is asked to keep them.
bool keepsFrameAfterSwap();
// How many swaps ago the back buffer's pixels were drawn, where the driver
// tells (EGL's buffer age); 0 when it does not or they are undefined.
int bufferAge();
// Waits until the driver has done every drawing asked so far (for measurements).
void finish();
// Hands every drawing asked so far to the driver without waiting for it.
void flush();
// Reads the bound framebuffer's width by height pixels as RGBA, rows top first.
void readPixelsTopFirst(int width, int height, std::vector<uint8_t>& rgba);
// Asks for the pixel format; before a window for GL is made.
void setAttributes(int esMajor = 3);
// Ends the context and the hidden window; the video driver stays loaded
// until the process ends.
void shutdown();

}  // namespace platform::glhost
