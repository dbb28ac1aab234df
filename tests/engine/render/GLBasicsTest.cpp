#include "GLTestContext.h"
#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Pixels.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Shaders.h"
#include "support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

struct StageSources {
    const char* name;
    std::string_view vertex;
    std::string_view fragment;
};

const StageSources kPrograms[] = {
    {"lit", shaders::MeshVertex, shaders::LitFragment},
    {"unlit", shaders::MeshVertex, shaders::UnlitFragment},
    {"shadow", shaders::ShadowVertex, shaders::ShadowFragment},
    {"quad", shaders::QuadVertex, shaders::QuadFragment},
};

}  // namespace

TEST(GLContextTest, OffscreenContextNeedsNoDisplay) {
    GLContext* gl = test::SharedGL();
    ASSERT_NE(gl, nullptr);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Folds the version into one number, so 3.3 becomes 33 and 4.1 becomes 41; this holds while
    // the minor version is one digit.
    EXPECT_GE(major * 10 + minor, 33) << gl->Description();
}

class ShaderFlavourTest : public ::testing::TestWithParam<GLFlavour> {};

// Every shader body must build under both headers, so a phone build can reuse them as they are.
TEST_P(ShaderFlavourTest, EveryProgramBuilds) {
    // Keeps the ES context alive for the whole build loop; it stays null in the desktop case,
    // which uses the shared context.
    std::unique_ptr<GLContext> own;
    if (GetParam() == GLFlavour::ES30) {
        own = GLContext::CreateOffscreen(GLFlavour::ES30);
        ASSERT_NE(own, nullptr);
        ASSERT_TRUE(own->MakeCurrent());
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Makes sure the ES header is tried on a real ES context and not on a desktop one that
        // happens to accept it.
        ASSERT_NE(version.find("OpenGL ES"), std::string::npos) << version;
    } else {
        ASSERT_NE(test::SharedGL(), nullptr);
    }
    for (const StageSources& s : kPrograms) {
        // Scoped to one pass, so each program is destroyed while its context still exists.
        ShaderProgram p;
        EXPECT_TRUE(p.Build(s.name, s.vertex, s.fragment, GetParam())) << s.name << ": " << p.LastError();
    }
    // The ES context goes first and SharedGL is called after it, since later tests issue GL calls
    // without making a context current themselves.
    own.reset();
    test::SharedGL();
}

INSTANTIATE_TEST_SUITE_P(BothHeaders, ShaderFlavourTest, ::testing::Values(GLFlavour::Desktop33, GLFlavour::ES30));

TEST(ShaderProgramTest, CompileErrorIsLoggedAndLeavesProgramInvalid) {
    ASSERT_NE(test::SharedGL(), nullptr);
    // Must be in place before Build, which logs the error.
    LogCapture log;
    ShaderProgram p;
    // The vertex stage is a good one, so the failure has to be reported against the fragment
    // stage.
    EXPECT_FALSE(p.Build("broken", shaders::MeshVertex, "void main() { undefined_call(); }", GLFlavour::Desktop33));
    EXPECT_FALSE(p.Valid());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Shader broken: fragment"));
}

TEST(RenderTargetTest, ClearColourReadsBackAtEveryCorner) {
    ASSERT_NE(test::SharedGL(), nullptr);
    RenderTarget target(40, 30);
    ASSERT_TRUE(target.Valid());
    target.Bind();
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Paint only the bottom-left 10x5 block red: it must come back at the bottom of the picture.
    glEnable(GL_SCISSOR_TEST);
    // The scissor box limits glClear too, so only columns 0 to 9 and rows 0 to 4 turn red; (9, 4)
    // is the last red pixel and (10, 4) is blue.
    glScissor(0, 0, 10, 5);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left on, the scissor test would cut down every later clear in this context.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const Pixels px = target.Read();
    ASSERT_EQ(px.Width, 40);
    ASSERT_EQ(px.Height, 30);
    EXPECT_EQ(px.At(0, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(px.At(9, 4), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(px.At(10, 4), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(px.At(0, 29), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(px.At(40, 0), glm::u8vec4(0, 0, 0, 0)) << "outside the picture";

    // Starting at column 5, only 40 - 5 = 35 columns remain of the 100 asked for. Coordinates in
    // the result start again at 0, so its column 4 is the target's column 9, the last red one.
    const Pixels part = target.Read(5, 0, 100, 3);  // clipped to the target
    EXPECT_EQ(part.Width, 35);
    EXPECT_EQ(part.Height, 3);
    EXPECT_EQ(part.At(4, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(part.At(5, 0), glm::u8vec4(0, 0, 255, 255));
}

TEST(PixelsTest, PngHasTopRowFirst) {
    Pixels px;
    px.Width = 2;
    px.Height = 2;
    // Bottom row red, top row green.
    px.Rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    const TempDir dir;
    const std::string path = (dir.Path() / "pixels.png").string();
    ASSERT_TRUE(px.WritePng(path));
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes each row 2 * 4 = 8 bytes: data[1] is the green of the first file
    // row and data[8] the red of the second.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(data[1], 255) << "first file row is the top (green) row";
    EXPECT_EQ(data[8], 255) << "second file row is the bottom (red) row";
    stbi_image_free(data);
}

// A default Pixels has no size or data; WritePng must report that through its result and the log.
TEST(PixelsTest, EmptyPictureIsNotWritten) {
    LogCapture log;
    Pixels px;
    const TempDir dir;
    EXPECT_FALSE(px.WritePng((dir.Path() / "empty.png").string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "empty picture"));
}
