#pragma once
#include "engine/core/Engine.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/WindowHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

/// Runs the game in a browser page (the WebAssembly build): the browser drives the frame loop,
/// one engine frame per animation frame; WebGL2 through SDL's emscripten backend with the ES 3.0
/// shaders; the canvas fills the page and follows its size and pixel ratio; the mouse and the
/// first finger are the pointer; a hidden page holds the game as a minimised window does; sound
/// starts after the player's first tap, as browsers allow.
class WebHost {
public:
    /// Opens the canvas's WebGL2 context, the renderer and the engine; Valid() tells whether the
    /// context could be made (an error is logged and the page says so when not).
    explicit WebHost(const HostOptions& options = {});
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    /// True when the canvas has its WebGL2 context and the engine runs.
    bool Valid() const { return _engine != nullptr; }
    Engine& GetEngine() { return *_engine; }
    SettingsStore& Settings() { return *_settings; }
    const HostOptions& Options() const { return _options; }

    /// Hands the frame loop to the browser and returns to it: frames run until the game quits or
    /// the options' frames or game seconds are run, then Finished is called once.
    void Start();
    /// One animation frame: the page's events, then one engine frame unless the page is hidden.
    void Step();

    /// False while the page is hidden (another tab, a minimised browser): no frame runs then.
    bool Visible() const { return _visible; }
    /// True once the sound device has been opened (after the first tap).
    bool SoundStarted() const { return _soundStarted; }
    int DrawableWidth() const { return _drawableWidth; }
    int DrawableHeight() const { return _drawableHeight; }
    int64_t FramesRun() const { return _framesRun; }
    double HostTime() const { return _hostTime; }
    double LastFrameCpuSeconds() const { return _lastFrameCpu; }

    /// Called after each frame.
    std::function<void(WebHost&)> AfterFrame;
    /// Called when a key goes down (not on repeats), with SDL's name for it.
    std::function<void(const std::string&)> KeyDown;
    /// Called once when the run ends, with the exit code a program would return.
    std::function<void(WebHost&, int)> Finished;

private:
    bool OpenCanvas();
    void HandleEvent(const SDL_Event& e);
    void SetVisible(bool visible);
    void UpdateDrawableSize();
    void StartSound();
    bool Done() const;

    HostOptions _options;
    std::unique_ptr<SettingsStore> _settings;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<Engine> _engine;
    WindowPointerMapper _pointer;
    int _drawableWidth = 0, _drawableHeight = 0;
    bool _visible = true;
    bool _soundStarted = false;
    bool _tapped = false;
    bool _finished = false;
    int64_t _framesRun = 0;
    double _hostTime = 0.0;
    double _lastFrameCpu = 0.0;
    double _lastFrameStart = -1.0;  // milliseconds of the page's clock; negative: hand the next frame no time
};

}  // namespace engine
