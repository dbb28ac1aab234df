#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

/// Which flavour of OpenGL a context speaks; shaders get the matching version header.
enum class GLFlavour { Desktop33, ES30 };

/// An OpenGL context without a visible window, for tests, benchmarks and headless screenshots.
/// It runs on SDL's offscreen video driver (EGL), so no display is needed.
class GLContext {
public:
    /// Creates and makes current an offscreen context; null (and an error logged) when none can be had.
    static std::unique_ptr<GLContext> CreateOffscreen(GLFlavour flavour = GLFlavour::Desktop33);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    /// Makes this context current on the calling thread.
    bool MakeCurrent();
    /// The flavour the context was created with.
    GLFlavour Flavour() const { return _flavour; }
    /// GL_RENDERER and GL_VERSION of the context, for logs.
    const std::string& Description() const { return _description; }

private:
    GLContext() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    GLFlavour _flavour = GLFlavour::Desktop33;
    std::string _description;
};

}  // namespace engine
