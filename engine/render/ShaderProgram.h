#pragma once
#include "engine/render/GLContext.h"

#include <string>
#include <string_view>

namespace engine {

/// A linked GLSL program. Sources are written without a #version line: the header for the
/// context's flavour (330 core or 300 es) is put in front, so one source serves both.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;

    /// Compiles and links; on failure logs the compiler's text under `name` and returns false.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, GLFlavour flavour);
    /// True once Build succeeded.
    bool Valid() const { return _program != 0; }
    /// The GL program name (0 when not built).
    unsigned Id() const { return _program; }
    /// Location of a uniform, -1 when the program has none by that name.
    int Uniform(const char* name) const;
    /// The info log of the last failed Build, for tests and diagnostics.
    const std::string& LastError() const { return _lastError; }

private:
    void Release();
    unsigned _program = 0;
    std::string _lastError;
};

/// The #version header for a flavour, with the default precision and the vertex slot defines.
std::string_view ShaderHeader(GLFlavour flavour);

}  // namespace engine
