#pragma once
// What the shell hands to the stage: input in stage pixels.

#include <cstdint>
#include <string>

namespace platform {

class Stage;

struct StageInput {
    enum Kind { Down, Move, Up, Wheel, TouchBegin, TouchMove, TouchEnd, KeyDown, KeyUp, Text };
    Kind kind = Move;
    double x = 0, y = 0;  // stage pixels
    int touchId = 0;
    uint32_t keyCode = 0;
    uint32_t charCode = 0;
    bool primary = false;  // the touch that also moves the pointer
    int wheelSteps = 0;    // away from the user positive
    bool shift = false;    // keys: a shift key is held
    std::string text{};    // Text: the typed characters, UTF-8
};

// The language's key code for an SDL key code; 0 for keys it has none for.
// In the phone profile (device) Escape is the back key; the Back key always is.
uint32_t keyCodeForSdl(int32_t sdlKeycode, bool device);

// Pointer, touch and typed text go to the stage; keys go to the stage and,
// as "keyDown"/"keyUp" notices, to the runtime.
void deliverInput(Stage& stage, const StageInput& in);

}  // namespace platform
