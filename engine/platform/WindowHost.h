#pragma once
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/SettingsStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

/// Turns SDL's mouse and touch events into the pointer events the game sees: pixels of the
/// drawable with the origin at the bottom left, the left button as finger -1, fingers as small ids.
class WindowPointerMapper {
public:
    /// The window's size in screen coordinates and its drawable's size in pixels (HiDPI may differ).
    void SetSizes(glm::ivec2 window, glm::ivec2 drawable);
    /// The pointer event for an SDL event; nothing for other events, other buttons and the mouse
    /// events SDL makes up from touches (the finger events count those).
    std::optional<PointerInput> Map(const SDL_Event& e);
    /// Fingers down now.
    int FingersDown() const;
    /// Lifts the held button and every finger where they were (when the window loses the focus,
    /// their real release may never reach it); nothing when nothing is down.
    std::vector<PointerInput> ReleaseAll();

private:
    std::optional<PointerInput> Translate(const SDL_Event& e);
    int FingerIndex(int64_t sdlFinger, bool allocate);
    glm::ivec2 _window{1, 1};
    glm::ivec2 _drawable{1, 1};
    std::vector<int64_t> _fingers;  // SDL finger id by game finger id (a free id holds a marker)
    std::vector<glm::vec2> _fingerPositions;
    bool _mouseDown = false;
    glm::vec2 _mousePosition{0.0f};
};

/// Runs the frame loop in an SDL2 window with an OpenGL 3.3 core context: frame time from the real
/// clock, mouse and touch as the pointer, sound through the device, HiDPI-aware screen size.
class WindowHost {
public:
    /// Default window size in screen coordinates: a portrait phone shape.
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

    /// Opens the window, its GL context, the renderer and the sound device; Valid() tells whether
    /// the window and context could be made (an error is logged when not).
    explicit WindowHost(const HostOptions& options = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    /// True when the window and its GL context exist.
    bool Valid() const { return _engine != nullptr; }
    /// The running engine (only when Valid).
    Engine& GetEngine() { return *_engine; }
    /// The settings store the game reads and writes.
    SettingsStore& Settings() { return *_settings; }
    /// The options the host was started with.
    const HostOptions& Options() const { return _options; }

    /// Runs until the window closes or the game quits, or for the frames or game seconds the
    /// options give; returns the exit code.
    int Run();
    /// Handles pending window events and, unless the window is in the background, runs one frame.
    void Step();

    /// Switches between a window and desktop fullscreen (F11, Alt+Enter).
    void ToggleFullscreen();
    /// True in desktop fullscreen.
    bool IsFullscreen() const;
    /// False while the window has lost the focus; game time and sound are held then.
    bool Focused() const { return _focused; }
    /// False while the window is hidden or minimised: no frame runs or is drawn then.
    bool Visible() const { return _visible; }
    /// The frames a second the host keeps to at most: the command line's cap, else the player's
    /// (FramePacing); 0 leaves the pace to the display.
    int FrameCap() const;
    /// The drawable size in pixels: the screen the game sees.
    int DrawableWidth() const { return _drawableWidth; }
    int DrawableHeight() const { return _drawableHeight; }

    /// Frames run so far, and the game time they covered (pauses excluded).
    int64_t FramesRun() const { return _framesRun; }
    double HostTime() const { return _hostTime; }
    /// Processor time this thread spent inside the last engine frame (update and draw; not the
    /// wait for vsync, nor the driver's own threads).
    double LastFrameCpuSeconds() const { return _lastFrameCpu; }

    /// Called after each frame (statistics, screenshots, quitting on a signal).
    std::function<void(WindowHost&)> AfterFrame;
    /// Called when a key goes down (not on repeats), with SDL's name for it ("F3", "A").
    std::function<void(const std::string&)> KeyDown;

private:
    bool OpenWindow();
    void HandleEvent(const SDL_Event& e);
    void SetFocused(bool focused);
    void SetVisible(bool visible);
    bool InBackground() const { return !_focused || !_visible; }
    void UpdateDrawableSize();
    void Present();

    HostOptions _options;
    std::unique_ptr<SettingsStore> _settings;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<Engine> _engine;
    WindowPointerMapper _pointer;
    int _drawableWidth = 0, _drawableHeight = 0;
    bool _focused = true;
    bool _visible = true;
    bool _closed = false;
    int64_t _framesRun = 0;
    double _hostTime = 0.0;
    double _lastFrameCpu = 0.0;
    uint64_t _lastCounter = 0;        // performance counter at the start of the previous frame
    double _pacedFrameSeconds = 0.0;  // frame length kept by sleeping when there is no vsync
};

}  // namespace engine
