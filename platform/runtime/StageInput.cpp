/*
 * Turns SDL key symbols into the language's key codes, and plays one input record into the stage.
 * The shell's event pump looks up the code while it builds a record; a callback posted to the
 * frame loop later hands that record to deliverInput. Scripted keys join at the second step, their
 * code already set. Nothing is remembered between calls here: touch ids and the primary mark
 * travel in the record.
 */
#include "platform/runtime/StageInput.h"

#include "platform/display/KeyNotice.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"

#include <SDL.h>

namespace platform {

// The language's key codes for the keys SDL names.
uint32_t keyCodeForSdl(int32_t k, bool device) {
    if (k == SDLK_AC_BACK) return Runtime::kBackKeyCode;
    if (k == SDLK_ESCAPE) return device ? Runtime::kBackKeyCode : 27;
    // SDL's letter symbols are the lowercase characters, so SDLK_c gives 2 + 65 = 67. Shift does
    // not change the code; it travels beside it in the record.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>(k - SDLK_a + 65);
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>(k);
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<uint32_t>(k - SDLK_F1 + 112);
    // SDL places keypad 0 after keypad 9, so it falls outside this range and has its own case
    // below. Keypad 3 gives 2 + 97 = 99.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<uint32_t>(k - SDLK_KP_1 + 97);
    switch (k) {
        case SDLK_KP_0:
            return 96;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 13;
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_SPACE:
            return 32;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return 17;
        case SDLK_LALT:
        case SDLK_RALT:
            return 18;
        case SDLK_CAPSLOCK:
            return 20;
        case SDLK_PAGEUP:
            return 33;
        case SDLK_PAGEDOWN:
            return 34;
        case SDLK_END:
            return 35;
        case SDLK_HOME:
            return 36;
        case SDLK_LEFT:
            return 37;
        case SDLK_UP:
            return 38;
        case SDLK_RIGHT:
            return 39;
        case SDLK_DOWN:
            return 40;
        case SDLK_INSERT:
            return 45;
        case SDLK_DELETE:
            return 46;
        case SDLK_SEMICOLON:
            return 186;
        case SDLK_EQUALS:
            return 187;
        case SDLK_COMMA:
            return 188;
        case SDLK_MINUS:
            return 189;
        case SDLK_PERIOD:
            return 190;
        case SDLK_SLASH:
            return 191;
        case SDLK_BACKQUOTE:
            return 192;
        case SDLK_LEFTBRACKET:
            return 219;
        case SDLK_BACKSLASH:
            return 220;
        case SDLK_RIGHTBRACKET:
            return 221;
        case SDLK_QUOTE:
            return 222;
        default:
            // 0 means the key has no code; the event pump then queues neither its press nor its
            // release.
            return 0;
    }
}

void deliverInput(Stage& stage, const StageInput& in) {
    // Held until the return, since the touch and key cases use the stage again after a first call.
    Ref<Stage> keep(&stage);
    switch (in.kind) {
        case StageInput::Down:
            stage.pointerDown(in.x, in.y);
            break;
        case StageInput::Move:
            stage.pointerMove(in.x, in.y);
            break;
        case StageInput::Up:
            stage.pointerUp(in.x, in.y);
            break;
        case StageInput::Wheel:
            stage.pointerWheel(in.wheelSteps);
            break;
        case StageInput::TouchBegin:
            stage.touchBegin(in.touchId, in.x, in.y);
            // The primary finger also drives the pointer, after its touch call. The shell turns
            // off SDL's own mouse copies of touches, so the press is not counted twice.
            if (in.primary) stage.pointerDown(in.x, in.y);
            break;
        case StageInput::TouchMove:
            stage.touchMove(in.touchId, in.x, in.y);
            if (in.primary) stage.pointerMove(in.x, in.y);
            break;
        case StageInput::TouchEnd:
            stage.touchEnd(in.touchId, in.x, in.y);
            if (in.primary) stage.pointerUp(in.x, in.y);
            break;
        case StageInput::KeyDown:
        case StageInput::KeyUp: {
            const char* type = in.kind == StageInput::KeyDown ? "keyDown" : "keyUp";
            auto n = make<KeyNotice>(type, false);
            n->keyCode = in.keyCode;
            n->charCode = in.charCode;
            n->shiftKey = in.shift;
            // The runtime hears of the key before the stage, which gets it whatever the listeners
            // did.
            Runtime::instance().dispatchEvent(n);
            if (in.kind == StageInput::KeyDown)
                stage.keyDown(in.keyCode, in.charCode, in.shift);
            else
                stage.keyUp(in.keyCode, in.charCode, in.shift);
            break;
        }
        case StageInput::Text:
            stage.textInput(in.text);
            break;
    }
}

}  // namespace platform
