#include "engine/platform/WindowHost.h"

#include "engine/core/CpuClock.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr double kSecondsSlack = 1e-9;
// Marks a game finger id whose finger has lifted; SDL ids are arbitrary, so no id of theirs is spared.
constexpr int64_t kFreeFinger = std::numeric_limits<int64_t>::min();
// In the background the loop only waits for the window to come back.
constexpr int kBackgroundWaitMs = 100;

#ifndef __EMSCRIPTEN__
// Mesa's GL drivers keep one-time state for the life of the process and are not made to be
// unloaded and loaded again (the offscreen context of a later run in the same process would
// re-initialise them badly); once the window's context has loaded them they stay mapped.
int PinDriver(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name == nullptr || name[0] == '\0') return 0;
    static const char* const kDrivers[] = {"_dri.so", "libGLX_mesa", "libEGL_mesa", "libgallium", "libLLVM", "libglapi"};
    for (const char* part : kDrivers)
        if (std::strstr(name, part) != nullptr) {
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // marks the library; the count is harmless
            break;
        }
    return 0;
}
#endif

// The size the window really has. Under X, SDL reports the display's size as soon as fullscreen is
// asked for, whether or not a window manager acts on the request (none may be running), and keeps
// that size after fullscreen is left again; the X server knows the window's true size.
glm::ivec2 RealDrawableSize(SDL_Window* window) {
    glm::ivec2 size{0, 0};
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0)
            size = {attributes.width, attributes.height};
    }
#endif
    return glm::max(size, glm::ivec2(1));
}

}  // namespace

void WindowPointerMapper::SetSizes(glm::ivec2 window, glm::ivec2 drawable) {
    _window = glm::max(window, glm::ivec2(1));
    _drawable = glm::max(drawable, glm::ivec2(1));
}

int WindowPointerMapper::FingerIndex(int64_t sdlFinger, bool allocate) {
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_fingers[i] == sdlFinger) return static_cast<int>(i);
    if (!allocate) return -1;
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_fingers[i] == kFreeFinger) {
            _fingers[i] = sdlFinger;
            return static_cast<int>(i);
        }
    _fingers.push_back(sdlFinger);
    _fingerPositions.emplace_back(0.0f);
    return static_cast<int>(_fingers.size() - 1);
}

int WindowPointerMapper::FingersDown() const {
    return static_cast<int>(std::count_if(_fingers.begin(), _fingers.end(), [](int64_t f) { return f != kFreeFinger; }));
}

std::vector<PointerInput> WindowPointerMapper::ReleaseAll() {
    std::vector<PointerInput> ups;
    if (_mouseDown) ups.push_back({PointerAction::Up, _mousePosition, -1});
    _mouseDown = false;
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_fingers[i] != kFreeFinger) {
            ups.push_back({PointerAction::Up, _fingerPositions[i], static_cast<int>(i)});
            _fingers[i] = kFreeFinger;
        }
    return ups;
}

std::optional<PointerInput> WindowPointerMapper::Map(const SDL_Event& e) {
    std::optional<PointerInput> p = Translate(e);
    if (!p) return p;
    if (p->finger < 0) {
        _mousePosition = p->position;
        if (p->action != PointerAction::Move) _mouseDown = p->action == PointerAction::Down;
    } else {
        _fingerPositions[static_cast<size_t>(p->finger)] = p->position;
    }
    return p;
}

std::optional<PointerInput> WindowPointerMapper::Translate(const SDL_Event& e) {
    const glm::vec2 drawable(_drawable);
    // Window coordinates to drawable pixels, origin at the bottom left.
    auto mouse = [&](int x, int y) {
        const glm::vec2 scale = drawable / glm::vec2(_window);
        return glm::vec2(static_cast<float>(x) * scale.x, drawable.y - static_cast<float>(y) * scale.y);
    };
    // Touch positions come normalised to 0..1 over the window, y down.
    auto finger = [&](float x, float y) { return glm::vec2(x * drawable.x, (1.0f - y) * drawable.y); };
    switch (e.type) {
        // Touches also arrive as synthetic mouse events; the finger events alone count them.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            return PointerInput{e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                                mouse(e.button.x, e.button.y), -1};
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return PointerInput{PointerAction::Move, mouse(e.motion.x, e.motion.y), -1};
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;  // made up from the mouse
            // A finger SDL reports down twice keeps its id rather than taking a second one.
            return PointerInput{PointerAction::Down, finger(e.tfinger.x, e.tfinger.y), FingerIndex(e.tfinger.fingerId, true)};
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
            int f = FingerIndex(e.tfinger.fingerId, false);
            if (f < 0) return std::nullopt;
            return PointerInput{PointerAction::Move, finger(e.tfinger.x, e.tfinger.y), f};
        }
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
            int f = FingerIndex(e.tfinger.fingerId, false);
            if (f < 0) return std::nullopt;
            _fingers[static_cast<size_t>(f)] = kFreeFinger;
            return PointerInput{PointerAction::Up, finger(e.tfinger.x, e.tfinger.y), f};
        }
        default: return std::nullopt;
    }
}

WindowHost::WindowHost(const HostOptions& options) : _options(options) {
    Log::SetMinLevel(options.MinLogLevel);
    _settings = std::make_unique<SettingsStore>();
    _settings->Open(SystemInfo::DataFolder(options.DataDir));
    SetCurrentSettings(_settings.get());
    if (!OpenWindow()) return;

    EngineConfig config;
    config.Seed = options.Seed;
    config.Headless = false;
    _engine = std::make_unique<Engine>(config);
    Input::Get();  // first, so that this frame's pointer state is ready before other systems look
    UpdateDrawableSize();
    RenderSystem& render = _engine->AddSystem<RenderSystem>(GLFlavour::Desktop33);
    render.SetAutoRender(true);
    if (!render.Valid()) Log::Error("WindowHost: the renderer could not start; the window stays black");
    _engine->GetOrAddSystem<AudioSystem>().OpenDevice();
}

WindowHost::~WindowHost() {
    // The renderer frees its GL objects into the context, so the engine goes first.
    if (_context != nullptr) SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    _engine.reset();
    if (_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    // The last user of SDL also lets go of what SDL keeps for the process (its D-Bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    if (CurrentSettings() == _settings.get()) SetCurrentSettings(nullptr);
}

bool WindowHost::OpenWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("WindowHost: cannot start SDL video: {}", SDL_GetError());
        return false;
    }
    // With no display reachable SDL settles for a driver that shows nothing; that is the
    // headless host's business, unless someone asked for that driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string chosen = driver ? driver : "";
    if ((chosen == "offscreen" || chosen == "dummy" || chosen == "evdev") && (asked == nullptr || chosen != asked)) {
        Log::Warning("WindowHost: no display could be reached (SDL chose its {} video driver)", chosen);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const int w = _options.Width.value_or(DefaultWidth);
    const int h = _options.Height.value_or(DefaultHeight);
    _window = SDL_CreateWindow("GlueSort", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window == nullptr) {
        Log::Error("WindowHost: cannot open a window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        Log::Error("WindowHost: cannot create an OpenGL 3.3 core context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
#ifndef __EMSCRIPTEN__  // the browser's GL is no library of the program's
    dl_iterate_phdr(&PinDriver, nullptr);
#endif
    Log::Info("WindowHost: {}x{} window on SDL's {} video driver", w, h, chosen);
    if (SDL_GL_SetSwapInterval(1) != 0) {
        Log::Warning("WindowHost: no vsync ({}); frames are paced by the clock", SDL_GetError());
        SDL_DisplayMode mode;
        int hz = SDL_GetWindowDisplayMode(_window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        _pacedFrameSeconds = 1.0 / hz;
    }
    return true;
}

void WindowHost::UpdateDrawableSize() {
    int sdlDrawableWidth = 1, sdlDrawableHeight = 1;
    SDL_GL_GetDrawableSize(_window, &sdlDrawableWidth, &sdlDrawableHeight);
    const glm::ivec2 drawable = RealDrawableSize(_window);
    _drawableWidth = drawable.x;
    _drawableHeight = drawable.y;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    // Pointer positions come in window units: a window whose size SDL has wrong is known by its
    // drawable, which then differs from SDL's by the same factor as the window does.
    if (sdlDrawableWidth != _drawableWidth || sdlDrawableHeight != _drawableHeight) {
        ww = std::max(1, ww * _drawableWidth / std::max(sdlDrawableWidth, 1));
        wh = std::max(1, wh * _drawableHeight / std::max(sdlDrawableHeight, 1));
    }
    _pointer.SetSizes({ww, wh}, {_drawableWidth, _drawableHeight});
    Input::Get().SetScreenSize(_drawableWidth, _drawableHeight);
    Screen::SetSize(_drawableWidth, _drawableHeight);
}

bool WindowHost::IsFullscreen() const {
    return _window != nullptr && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowHost::ToggleFullscreen() {
    if (_window == nullptr) return;
    if (SDL_SetWindowFullscreen(_window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning("WindowHost: cannot switch fullscreen: {}", SDL_GetError());
    UpdateDrawableSize();
}

void WindowHost::SetFocused(bool focused) {
    if (_focused == focused) return;
    _focused = focused;
    if (AudioSystem* audio = _engine->GetSystem<AudioSystem>()) audio->SetDevicePaused(InBackground());
}

void WindowHost::SetVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    if (AudioSystem* audio = _engine->GetSystem<AudioSystem>()) audio->SetDevicePaused(InBackground());
}

int WindowHost::FrameCap() const { return _options.FrameCap.value_or(FramePacing::Cap()); }

void WindowHost::HandleEvent(const SDL_Event& e) {
    // The game reads keys from its input state; the host's own keys below still act.
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0) Input::Get().PushKey(SDL_GetKeyName(e.key.keysym.sym));
    if (std::optional<PointerInput> p = _pointer.Map(e)) {
        Input::Get().Push(*p);
        return;
    }
    switch (e.type) {
        case SDL_QUIT: _closed = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: _closed = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    for (const PointerInput& up : _pointer.ReleaseAll()) Input::Get().Push(up);
                    SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocused(true); break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED: SetVisible(false); break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: SetVisible(true); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: UpdateDrawableSize(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // Out of focus no frame runs, so the last picture is drawn again by hand; a
                    // hidden or minimised window is not drawn at all.
                    if (!_focused && _visible) Present();
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat != 0) break;
            const SDL_Keycode key = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) ToggleFullscreen();
            else if (KeyDown) KeyDown(SDL_GetKeyName(key));
            break;
        }
        default: break;
    }
}

void WindowHost::Present() {
    if (RenderSystem* render = _engine->GetSystem<RenderSystem>()) render->RenderFrame(0);
    SDL_GL_SwapWindow(_window);
}

void WindowHost::Step() {
    if (!Valid()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (_closed) return;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    if (InBackground()) {
        // Game time holds: no frame runs, so nothing (physics, routines, tweens, sound) moves on,
        // and the time spent away is never handed to the next frame.
        SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
        _lastCounter = SDL_GetPerformanceCounter();
        return;
    }
    const uint64_t start = SDL_GetPerformanceCounter();
    const double dt = _lastCounter == 0 ? 0.0 : static_cast<double>(start - _lastCounter) / frequency;
    _lastCounter = start;
    const double cpuStart = ThreadCpuSeconds();
    _engine->Frame(dt);
    _lastFrameCpu = ThreadCpuSeconds() - cpuStart;
    // The render step drew the frame; swapping waits for vsync.
    SDL_GL_SwapWindow(_window);
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    // Without vsync the loop would spin as fast as it can; hold it near the display's rate. A cap
    // holds it lower still: the next frame's time is measured, so the game keeps its speed.
    double wait = FramePacing::WaitAfterFrame(FrameCap(), spent);
    if (_pacedFrameSeconds > 0.0 && spent < _pacedFrameSeconds) wait = std::max(wait, _pacedFrameSeconds - spent);
    if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    ++_framesRun;
    _hostTime += dt;
    if (AfterFrame) AfterFrame(*this);
}

int WindowHost::Run() {
    if (!Valid()) return 1;
    _lastCounter = SDL_GetPerformanceCounter();
    while (!_closed && !_engine->QuitRequested()) {
        if (_options.Frames && _framesRun >= *_options.Frames) break;
        if (_options.Seconds && _hostTime + kSecondsSlack >= *_options.Seconds) break;
        Step();
    }
    return 0;
}

}  // namespace engine
