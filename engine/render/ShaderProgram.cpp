#include "engine/render/ShaderProgram.h"

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/VertexSlots.h"

#include <utility>

namespace engine {

std::string_view ShaderHeader(GLFlavour flavour) {
    // Precision statements are legal in 330 core as well, so the bodies may rely on them.
    static const std::string es = "#version 300 es\nprecision highp float;\nprecision highp int;\n" + VertexSlotDefines();
    static const std::string desktop =
        "#version 330 core\nprecision highp float;\nprecision highp int;\n" + VertexSlotDefines();
    return flavour == GLFlavour::ES30 ? es : desktop;
}

namespace {

// Returns a shader the caller must delete, or 0 with the stage name and info log in `error`.
unsigned Compile(GLenum stage, std::string_view header, std::string_view body, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* parts[2] = {header.data(), body.data()};
    // Explicit lengths are needed because a string_view need not end in a null character.
    const GLint lengths[2] = {static_cast<GLint>(header.size()), static_cast<GLint>(body.size())};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // At least one byte is kept for an empty log; c_str() below then drops the terminator that
        // GL counts in the length.
        std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(shader, len, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.c_str();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() { Release(); }

// Zeroing the source's name leaves a single owner, so the program is deleted once.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : _program(std::exchange(other._program, 0)), _lastError(std::move(other._lastError)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        Release();
        _program = std::exchange(other._program, 0);
        _lastError = std::move(other._lastError);
    }
    return *this;
}

void ShaderProgram::Release() {
    if (_program != 0) glDeleteProgram(_program);
    _program = 0;
}

// The old program goes first, so a failed rebuild leaves Valid() false rather than the previous
// program in use.
bool ShaderProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                          GLFlavour flavour) {
    Release();
    _lastError.clear();
    const std::string_view header = ShaderHeader(flavour);
    const unsigned vs = Compile(GL_VERTEX_SHADER, header, vertexBody, _lastError);
    // After a vertex failure the fragment stage is skipped, so _lastError keeps the vertex text.
    const unsigned fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, header, fragmentBody, _lastError) : 0;
    if (vs == 0 || fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        Log::Error("Shader {}: {}", name, _lastError);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only flags attached shaders for deletion; they go away with the program, on the failure
    // path too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(program, len, nullptr, log.data());
        _lastError = std::string("link: ") + log.c_str();
        Log::Error("Shader {}: {}", name, _lastError);
        glDeleteProgram(program);
        return false;
    }
    _program = program;
    return true;
}

int ShaderProgram::Uniform(const char* name) const { return _program != 0 ? glGetUniformLocation(_program, name) : -1; }

}  // namespace engine
