#include "platform/runtime/Shell.h"

#include "platform/audio/Audio.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"
#include "platform/display/Font.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Stage.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/gpu/StageCompositor.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RealClock.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeHooks.h"
#include "platform/runtime/Script.h"
#include "platform/runtime/StageInput.h"
#include "platform/runtime/StagePainter.h"
#include "platform/store/LocalStore.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

namespace platform {

namespace {

// The session's window while one is open.
SDL_Window* openWindow = nullptr;

void say(const std::string& text) { tellUser(text); }

// Keys whose character is their own code: Enter, Backspace, Tab and Escape.
uint32_t charCodeFor(uint32_t keyCode) {
    return keyCode == 13 || keyCode == 8 || keyCode == 9 || keyCode == 27 ? keyCode : 0;
}

// ./run is what a newcomer has; the program itself need not be on PATH.
const char* kHeadlessHint = "run headless instead: ./run --headless --script FILE";

// SIGTERM or SIGINT, once one arrives: the session ends after its frame and
// the run exits with 128 + the signal's number.
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void onStopSignal(int signal) { stopSignal = signal; }

// The stop signals are ours while a run lasts; SDL's own handlers stay out.
class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGTERM, &sa, &oldTerm_);
        sigaction(SIGINT, &sa, &oldInt_);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &oldTerm_, nullptr);
        sigaction(SIGINT, &oldInt_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldTerm_ {
    }, oldInt_{};
};

// Whether the run can write its sound output there; "" when it can. Asked at
// start, so that a bad path ends the run before it begins, not after it. A
// full disk or /dev/full opens like any file, so one byte is written, and
// taken back from a file that keeps it.
std::string cannotWrite(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    struct stat before {};
    std::string why;
    const char probe = 0;
    if (::fstat(fd, &before) != 0 || ::write(fd, &probe, 1) != 1)
        why = std::strerror(errno);
    else if (S_ISREG(before.st_mode) && ::ftruncate(fd, before.st_size) != 0)
        why = std::strerror(errno);
    ::close(fd);
    return why;
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

class Session {
public:
    explicit Session(const RuntimeOptions& o) : options_(o) {}
    ~Session() { stop(); }

    // 0 when running; otherwise the exit code.
    int start() {
        // Finding the fonts (reading the font configuration) needs no window:
        // it is done on a thread of its own while this one loads the GL driver.
        fontFinder_ = std::thread([] { resolveFont(kDefaultFontFamily, false, false); });
        if (options_.headless) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        } else {
            std::string why = Shell::noDisplayReason();
            if (!why.empty()) {
                say("no display: " + why + "; " + kHeadlessHint);
                return 1;
            }
        }
        // Touch is read as touch; the mouse copies SDL makes of it would count twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            say(std::string("cannot start video: ") + SDL_GetError());
            return 1;
        }
        // SDL holds the screen saver off from the start; the idle mode decides.
        Runtime::instance().setIdleMode(Runtime::instance().idleMode());
        glhost::setAttributes();
        // Not resizable: the engine freezes the screen size at its first use,
        // so a window of another size would misdraw and misplace hits.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= options_.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        window_ = SDL_CreateWindow("Halvorine", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, flags);
        if (!window_) {
            say(std::string("cannot open a window: ") + SDL_GetError());
            return 1;
        }
        glhost::setWindow(window_);
        openWindow = window_;
        std::string why;
        if (!glhost::ensure(why)) {
            say("no OpenGL ES context: " + why);
            return 1;
        }
        SDL_GL_SetSwapInterval(0);  // the loop keeps the pace itself

        FrameLoop& loop = FrameLoop::instance();
        if (!options_.headless) loop.setClock(std::make_unique<RealClock>());
        stage_ = make<Stage>();
        int w = 0, h = 0;
        glhost::drawableSize(w, h);
        stage_->setSize(w, h);
        readScreen();
        renderHandler_ = loop.addHandler(FramePhase::Render, [this] { render(); });
        startServices();

        const ClassInfo* entry = ClassRegistry::instance().findByName(options_.mainClass);
        if (!entry || !entry->create) {
            say("no application is built in (no class \"" + options_.mainClass +
                "\" is registered); running an empty stage");
        } else {
            entry_ = entry->create();
            if (auto d = cast<DisplayObject>(entry_)) stage_->addChildAt(d, 0);
        }
        return 0;
    }

    // The platform's other services, as the command line sets them: sound
    // downloads, the sound output and the microphone. The classes created by
    // name were registered by the program's start-up.
    void startServices() {
        connectSoundDownloads();
        // Both are set every start, so a second run in the process never
        // inherits the first one's files. The output is chosen now, so a run
        // without a usable device says so at once, in one line.
        setMicrophoneInput(options_.micInputPath.empty() ? MicrophoneInput::Device : MicrophoneInput::File,
                           options_.micInputPath);
        setAudioOutputFile(options_.audioOutputPath);
        setScriptedPermissionHandler([](const std::string& answer) { setMicrophonePermissionAnswer(answer); });
        if (!scriptedPermission().empty()) setMicrophonePermissionAnswer(scriptedPermission());
        servicesStarted_ = true;
    }

    void stop() {
        if (fontFinder_.joinable()) fontFinder_.join();
        if (servicesStarted_) {
            setScriptedPermissionHandler(nullptr);
            shutdownAudio();
            servicesStarted_ = false;
        }
        if (renderHandler_) FrameLoop::instance().removeHandler(renderHandler_);
        renderHandler_ = 0;
        // Changes still waiting for a locked store get their last, bounded try.
        LocalStore::finishAll();
        entry_ = nullptr;
        if (stage_) stage_->removeChildren();
        stage_ = nullptr;
        GpuSlot::first().reset();
        compositor_.reset();
        glhost::setWindow(nullptr);
        glhost::shutdown();
        if (window_) SDL_DestroyWindow(window_);
        if (openWindow == window_) openWindow = nullptr;
        window_ = nullptr;
    }

    bool ended() const { return quit_ || stopSignal != 0 || Runtime::instance().exitRequested(); }
    bool servicesStarted_ = false;

    // One frame: window events, the frame itself, then the pace.
    void frame() {
        pumpEvents();
        if (ended()) return;
        if (paused()) {
            SDL_WaitEventTimeout(nullptr, 100);
            paceFrom_ = -1;
            return;
        }
        FrameLoop::instance().runFrame();
        pace();
    }

    int runInteractive() {
        while (!ended()) frame();
        return Runtime::instance().exitCode();
    }

    int runScript(const std::vector<ScriptCommand>& commands) {
        for (const auto& c : commands) {
            if (ended()) break;
            std::string error;
            if (!execute(c, error)) {
                say(options_.scriptPath + ":" + std::to_string(c.line) + ": " + error);
                return 2;
            }
        }
        return Runtime::instance().exitCode();
    }

private:
    bool paused() const { return minimised_ && !Runtime::instance().executeInBackground(); }

    void pace() {
        if (options_.headless) return;
        double now = RealClock().nowMs();
        double step = FrameLoop::instance().frameMs();
        if (paceFrom_ < 0 || now - (paceFrom_ + step) > 100) paceFrom_ = now;  // late: start the count again
        paceFrom_ += step;
        double wait = paceFrom_ - now;
        if (wait >= 1) SDL_Delay(static_cast<Uint32>(wait));
    }

    bool execute(const ScriptCommand& c, std::string& error) {
        using K = ScriptCommand::Kind;
        switch (c.kind) {
            case K::Wait: {
                FrameLoop& loop = FrameLoop::instance();
                double until = loop.millisecondsSinceStart() + c.x * 1000.0;
                // Within a thousandth of a millisecond counts as there.
                while (!ended() && loop.millisecondsSinceStart() < until - 1e-3) frame();
                return true;
            }
            case K::Frames:
                for (int i = 0; i < static_cast<int>(c.x) && !ended(); ++i) frame();
                return true;
            case K::Down:
                inputFrame(StageInput::Down, c.x, c.y);
                return true;
            case K::Move:
                inputFrame(StageInput::Move, c.x, c.y);
                return true;
            case K::Up:
                inputFrame(StageInput::Up, c.x, c.y);
                return true;
            case K::Tap:
                inputFrame(StageInput::Down, c.x, c.y);
                inputFrame(StageInput::Up, c.x, c.y);
                return true;
            case K::Wheel: {
                queue({StageInput::Move, c.x, c.y});
                StageInput in{StageInput::Wheel};
                in.wheelSteps = static_cast<int>(c.delta);
                inputFrame(in);
                return true;
            }
            case K::Key: {
                StageInput in{StageInput::KeyDown, 0, 0, 0, c.keyCode, charCodeFor(c.keyCode)};
                in.shift = c.shift;
                queue(in);
                in.kind = StageInput::KeyUp;
                inputFrame(in);
                return true;
            }
            case K::Type: {
                StageInput in{StageInput::Text};
                in.text = c.text;
                inputFrame(in);
                return true;
            }
            case K::Permission:
                setScriptedPermission(c.text);
                return true;
            case K::Shot:
                return shot(c.text, error);
            case K::Quit:
                quit_ = true;
                return true;
        }
        return true;
    }

    void inputFrame(StageInput::Kind kind, double x, double y) { inputFrame({kind, x, y}); }
    void inputFrame(const StageInput& in) {
        queue(in);
        frame();
    }

    // Input reaches the system in the next frame's platform stage.
    void queue(const StageInput& in) {
        Weak<Stage> stage(stage_.get());
        FrameLoop::instance().post([stage, in] {
            if (Stage* s = stage.get()) deliverInput(*s, in);
        });
    }

    bool shot(const std::string& path, std::string& error) {
        // Drawn afresh: after a swap a window need not keep what it showed.
        compositor_->invalidate();
        composeStage();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!compositor_->readScreen(rgba, w, h)) {
            error = "nothing to save: the stage has not been drawn";
            return false;
        }
        auto picture = make<PixelBuffer>(w, h, false, 0xFF000000u);
        uint32_t* px = picture->data();
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
            px[i] = 0xFF000000u | uint32_t{rgba[i * 4]} << 16 | uint32_t{rgba[i * 4 + 1]} << 8 | rgba[i * 4 + 2];
        picture->changed();
        std::vector<uint8_t> png;
        if (!picture->encodePNG(png)) {
            error = "cannot encode the picture";
            return false;
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) {
            error = "cannot write \"" + path + "\": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    // False when the window already shows the stage as it is.
    bool composeStage() {
        int w = 0, h = 0;
        glhost::drawableSize(w, h);
        static const std::vector<StageLayer> none;
        const std::vector<StageLayer>* layers = painter_.paint(*stage_);
        return compositor_->compose(w, h, stage_->color(), GpuSlot::first().context(), layers ? *layers : none);
    }

    void render() {
        if (!stage_) return;
        if (!composeStage()) return;
        glhost::swap(compositor_->damage());
        // Offscreen, the swap of a single-buffered surface hands nothing to the
        // software rasteriser: each frame's commands would pile up in the
        // driver, some 40 KB a frame without end. A flush sends them on.
        if (options_.headless) glhost::flush();
    }

    void readScreen() {
        float ddpi = 0;
        double dpi = 96;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = std::round(ddpi);
        int sw = stage_->stageWidth(), sh = stage_->stageHeight();
        SDL_DisplayMode mode;
        if (!options_.headless && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            sw = mode.w;
            sh = mode.h;
        }
        Runtime::instance().setScreen(dpi, sw, sh);
        stage_->setFullScreenSize(sw, sh);
        Stage::setSupportsTouchEvents(SDL_GetNumTouchDevices() > 0);
    }

    // Window pixels to stage (drawable) pixels.
    void toStage(double wx, double wy, double& sx, double& sy) {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        glhost::drawableSize(dw, dh);
        sx = wx * dw / std::max(ww, 1);
        sy = wy * dh / std::max(wh, 1);
    }

    int touchId(SDL_FingerID finger) {
        auto it = touchIds_.find(finger);
        if (it != touchIds_.end()) return it->second;
        int id = nextTouch_++;
        touchIds_[finger] = id;
        return id;
    }

    void pumpEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT:
                    windowEvent(e.window);
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID) mouse(StageInput::Move, e.motion.x, e.motion.y);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        mouse(e.type == SDL_MOUSEBUTTONDOWN ? StageInput::Down : StageInput::Up, e.button.x,
                              e.button.y);
                    break;
                case SDL_MOUSEWHEEL:
                    if (e.wheel.which != SDL_TOUCH_MOUSEID && e.wheel.y != 0) {
                        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                        StageInput in{StageInput::Wheel};
                        in.wheelSteps = steps;
                        queue(in);
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    int dw = 0, dh = 0;
                    glhost::drawableSize(dw, dh);
                    StageInput::Kind k = e.type == SDL_FINGERDOWN ? StageInput::TouchBegin
                                         : e.type == SDL_FINGERUP ? StageInput::TouchEnd
                                                                  : StageInput::TouchMove;
                    if (k == StageInput::TouchBegin && touchIds_.empty()) primaryFinger_ = e.tfinger.fingerId;
                    int id = touchId(e.tfinger.fingerId);
                    StageInput in{k, e.tfinger.x * dw, e.tfinger.y * dh, id};
                    in.primary = primaryFinger_ == e.tfinger.fingerId;
                    queue(in);
                    if (k == StageInput::TouchEnd) {
                        touchIds_.erase(e.tfinger.fingerId);
                        if (in.primary) primaryFinger_ = -1;
                    }
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    uint32_t code = keyCodeForSdl(e.key.keysym.sym, options_.device);
                    if (!code) break;
                    uint32_t ch = (e.key.keysym.sym >= 32 && e.key.keysym.sym < 127) ? e.key.keysym.sym : 0;
                    if (uint32_t own = charCodeFor(code)) ch = own;
                    StageInput in{e.type == SDL_KEYDOWN ? StageInput::KeyDown : StageInput::KeyUp, 0, 0, 0, code, ch};
                    in.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                    queue(in);
                    break;
                }
                case SDL_TEXTINPUT: {
                    StageInput in{StageInput::Text};
                    in.text = e.text.text;
                    queue(in);
                    break;
                }
                default:
                    break;
            }
        }
    }

    void mouse(StageInput::Kind kind, int wx, int wy) {
        double x, y;
        toStage(wx, wy, x, y);
        queue({kind, x, y});
    }

    void windowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_EXPOSED:
                // The window system may have dropped what the window showed.
                compositor_->invalidate();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                compositor_->invalidate();
                int dw = 0, dh = 0;
                glhost::drawableSize(dw, dh);
                Weak<Stage> stage(stage_.get());
                FrameLoop::instance().post([stage, dw, dh] {
                    if (Stage* s = stage.get()) s->setSize(dw, dh);
                });
                break;
            }
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                FrameLoop::instance().post([] { Runtime::instance().dispatch("activate"); });
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                FrameLoop::instance().post([] { Runtime::instance().dispatch("deactivate"); });
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (!options_.headless) minimised_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                minimised_ = false;
                compositor_->invalidate();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit_ = true;
                break;
            default:
                break;
        }
    }

    const RuntimeOptions& options_;
    SDL_Window* window_ = nullptr;
    Ref<Stage> stage_;
    Ref<Object> entry_;
    std::unique_ptr<StageCompositor> compositor_ = std::make_unique<StageCompositor>();
    uint64_t renderHandler_ = 0;
    bool quit_ = false;
    bool minimised_ = false;
    double paceFrom_ = -1;
    std::map<SDL_FingerID, int> touchIds_;
    SDL_FingerID primaryFinger_ = -1;
    StagePainter painter_;
    int nextTouch_ = 0;
    std::thread fontFinder_;
};

}  // namespace

bool Shell::windowSize(int& width, int& height) {
    if (!openWindow) return false;
    SDL_GetWindowSize(openWindow, &width, &height);
    return true;
}

bool Shell::windowResizable() { return openWindow && (SDL_GetWindowFlags(openWindow) & SDL_WINDOW_RESIZABLE) != 0; }

std::string Shell::noDisplayReason() {
    // A video driver chosen in the environment is taken at its word.
    if (envSet("SDL_VIDEODRIVER")) return "";
    if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("SDL cannot open one (") + SDL_GetError() + ")";
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (driver == "offscreen" || driver == "dummy") return "SDL found only its \"" + driver + "\" video driver";
    return "";
}

int Shell::run(const RuntimeOptions& options) {
    StopSignals signals;
    runtimeOptions() = options;
    std::vector<ScriptCommand> commands;
    if (!options.scriptPath.empty()) {
        std::string error;
        if (!loadScript(options.scriptPath, commands, error)) {
            say(error);
            return 2;
        }
    }
    if (!options.audioOutputPath.empty()) {
        if (std::string why = cannotWrite(options.audioOutputPath); !why.empty()) {
            say("cannot write the audio output \"" + options.audioOutputPath + "\": " + why);
            return 2;
        }
    }
    Session session(runtimeOptions());
    int code = session.start();
    if (!code) code = options.scriptPath.empty() ? session.runInteractive() : session.runScript(commands);
    const bool soundRan = session.servicesStarted_;
    // A stopped run still ends cleanly: the output file is finished, the window closed.
    session.stop();
    // Sound lost on the way (a disk that filled) fails the run, though it ran to its end.
    if (std::string why = audioOutputFailure(); soundRan && !options.audioOutputPath.empty() && !why.empty()) {
        say("the audio output \"" + options.audioOutputPath + "\" is incomplete: " + why);
        if (code == 0) code = 2;
    }
    if (stopSignal) return 128 + stopSignal;
    return code;
}

}  // namespace platform
