#ifdef __EMSCRIPTEN__
#include "engine/platform/WebHost.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/GL.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>

namespace engine {

namespace {

constexpr double kSecondsSlack = 1e-9;

void StepFrame(void* host) { static_cast<WebHost*>(host)->Step(); }

}  // namespace

WebHost::WebHost(const HostOptions& options) : _options(options) {
    Log::SetMinLevel(options.MinLogLevel);
    _settings = std::make_unique<SettingsStore>();
    _settings->Open(SystemInfo::DataFolder(options.DataDir));
    SetCurrentSettings(_settings.get());
    if (!OpenCanvas()) return;

    EngineConfig config;
    config.Seed = options.Seed;
    config.Headless = false;
    _engine = std::make_unique<Engine>(config);
    Input::Get();  // first, so that this frame's pointer state is ready before other systems look
    UpdateDrawableSize();
    RenderSystem& render = _engine->AddSystem<RenderSystem>(GLFlavour::ES30);
    render.SetAutoRender(true);
    if (!render.Valid()) Log::Error("WebHost: the renderer could not start; the canvas stays black");
    // Silent until the first tap: a page may not start sound before the player has touched it.
    _engine->GetOrAddSystem<AudioSystem>();
}

WebHost::~WebHost() {
    _engine.reset();
    if (_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window != nullptr) SDL_DestroyWindow(_window);
    if (CurrentSettings() == _settings.get()) SetCurrentSettings(nullptr);
}

bool WebHost::OpenCanvas() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("WebHost: cannot start SDL video: {}", SDL_GetError());
        return false;
    }
    // A tap reaches SDL as a finger and again as a mouse event it makes up; the pointer mapper
    // counts the finger and drops the made-up mouse events by their id, so neither is asked twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keys go to the page too (browser shortcuts, the console), not only to the canvas.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    SDL_GL_ResetAttributes();
    // OpenGL ES 3.0 is WebGL2 to SDL's emscripten backend.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // A resizable window is a canvas that SDL keeps at the page's size; high DPI gives it as many
    // pixels as the screen has under it (the device pixel ratio).
    const int w = std::max(1, EM_ASM_INT({ return window.innerWidth; }));
    const int h = std::max(1, EM_ASM_INT({ return window.innerHeight; }));
    _window = SDL_CreateWindow("GlueSort", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window == nullptr) {
        Log::Error("WebHost: cannot take the page's canvas: {}", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        Log::Error("WebHost: this browser gives the page no WebGL2 context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    Log::Info("WebHost: {}x{} canvas, {}", w, h, version ? version : "?");
    return true;
}

void WebHost::UpdateDrawableSize() {
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    _drawableWidth = std::max(_drawableWidth, 1);
    _drawableHeight = std::max(_drawableHeight, 1);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    _pointer.SetSizes({ww, wh}, {_drawableWidth, _drawableHeight});
    Input::Get().SetScreenSize(_drawableWidth, _drawableHeight);
    Screen::SetSize(_drawableWidth, _drawableHeight);
}

void WebHost::SetVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    // The time the page spent hidden is never handed to the next frame.
    _lastFrameStart = -1.0;
    if (AudioSystem* audio = _engine->GetSystem<AudioSystem>()) audio->SetDevicePaused(!visible);
}

void WebHost::StartSound() {
    if (_soundStarted) return;
    _soundStarted = true;
    AudioSystem& audio = _engine->GetOrAddSystem<AudioSystem>();
    audio.OpenDevice();
    audio.SetDevicePaused(!_visible);
}

void WebHost::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0) Input::Get().PushKey(SDL_GetKeyName(e.key.keysym.sym));
    if (std::optional<PointerInput> p = _pointer.Map(e)) {
        if (p->action == PointerAction::Down) _tapped = true;
        Input::Get().Push(*p);
        return;
    }
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // A page that loses the focus goes on playing (the player may still be watching
                // it beside another window), but whatever was held is let go.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    for (const PointerInput& up : _pointer.ReleaseAll()) Input::Get().Push(up);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    for (const PointerInput& up : _pointer.ReleaseAll()) Input::Get().Push(up);
                    SetVisible(false);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED: SetVisible(true); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: UpdateDrawableSize(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat == 0 && KeyDown) KeyDown(SDL_GetKeyName(e.key.keysym.sym));
            break;
        default: break;
    }
}

bool WebHost::Done() const {
    if (_engine->QuitRequested()) return true;
    if (_options.Frames && _framesRun >= *_options.Frames) return true;
    if (_options.Seconds && _hostTime + kSecondsSlack >= *_options.Seconds) return true;
    return false;
}

void WebHost::Step() {
    if (_finished) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    // The browser's own hidden flag as well: an animation frame may still come after the page
    // was hidden, before SDL has passed the change on.
    const bool hidden = EM_ASM_INT({ return document.hidden ? 1 : 0; }) != 0;
    if (hidden) SetVisible(false);
    if (!_visible) return;
    if (_tapped) StartSound();

    const double now = emscripten_get_now();
    const double dt = _lastFrameStart < 0.0 ? 0.0 : (now - _lastFrameStart) / 1000.0;
    _lastFrameStart = now;
    _engine->Frame(dt);
    // A page has no per-thread processor clock; its one thread does nothing but the frame meanwhile.
    _lastFrameCpu = (emscripten_get_now() - now) / 1000.0;
    ++_framesRun;
    _hostTime += dt;
    if (AfterFrame) AfterFrame(*this);
    if (Done()) {
        _finished = true;
        emscripten_cancel_main_loop();
        if (Finished) Finished(*this, 0);
    }
}

void WebHost::Start() {
    if (!Valid()) {
        if (Finished) Finished(*this, 1);
        return;
    }
    // 0 frames a second: the browser's animation frames pace the loop (the display's rate, and
    // none while the page is hidden). The call does not come back; the page's event loop runs on.
    emscripten_set_main_loop_arg(&StepFrame, this, 0, 1);
}

}  // namespace engine
#endif
