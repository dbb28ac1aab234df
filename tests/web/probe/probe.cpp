// A WebGL2 page of our own, without the game: it shows that the browser, SwiftShader and the test
// harness work, and exercises the persistent data folder through the engine's own storage hook.
#include "engine/platform/StorageSync.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

namespace {
int frames = 0;
int taps = 0;

std::string CountFile() { return std::string(engine::StorageSync::WebDataDir) + "/probe-taps.txt"; }

void LoadTaps() {
    if (FILE* f = std::fopen(CountFile().c_str(), "r")) {
        if (std::fscanf(f, "%d", &taps) != 1) taps = 0;
        std::fclose(f);
    }
}

void SaveTaps() {
    if (FILE* f = std::fopen(CountFile().c_str(), "w")) {
        std::fprintf(f, "%d\n", taps);
        if (std::fclose(f) == 0) engine::StorageSync::Committed();
    }
}

void Frame() {
    ++frames;
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.1f, 0.1f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Eight bands of different colours, so a picture of the canvas is plainly not blank.
    for (int i = 0; i < 8; ++i) {
        glScissor(i * w / 8, h / 4, w / 8, h / 2);
        glClearColor((i & 1) ? 0.9f : 0.2f, (i & 2) ? 0.8f : 0.3f, (i & 4) ? 0.7f : 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

EM_BOOL OnClick(int, const EmscriptenMouseEvent*, void*) {
    ++taps;
    SaveTaps();
    return EM_TRUE;
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE int probe_frames() { return frames; }
EMSCRIPTEN_KEEPALIVE int probe_taps() { return taps; }
}

int main() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.preserveDrawingBuffer = EM_TRUE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &attrs);
    if (ctx <= 0) {
        std::printf("probe: no WebGL2 context (%d)\n", static_cast<int>(ctx));
        return 1;
    }
    emscripten_webgl_make_context_current(ctx);
    LoadTaps();
    emscripten_set_click_callback("#canvas", nullptr, EM_TRUE, OnClick);
    std::printf("probe: WebGL2 ready, %d taps kept\n", taps);
    emscripten_set_main_loop(Frame, 0, 1);
}
