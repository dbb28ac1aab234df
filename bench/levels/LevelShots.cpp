// Pictures of one level at the moments a player sees: the start panel, play, the glue pour, the
// board turning and the success panel, and a greyscale copy of the start in which the two kinds
// must still be told apart.
//   level_shots LEVEL WIDTH HEIGHT OUT_PREFIX
// writes OUT_PREFIX-start.png, -start-grey.png, -play.png, -pour.png, -turn.png and -win.png.
#include "bench/levels/LevelSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Write(LevelSession& session, const std::string& path, bool grey = false) {
    engine::Pixels p = session.Capture();
    if (grey)
        for (size_t i = 0; i + 3 < p.Rgba.size(); i += 4) {
            const auto y = static_cast<std::uint8_t>(0.299f * p.Rgba[i] + 0.587f * p.Rgba[i + 1] + 0.114f * p.Rgba[i + 2]);
            p.Rgba[i] = p.Rgba[i + 1] = p.Rgba[i + 2] = y;
        }
    const bool ok = !p.Empty() && p.WritePng(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: level_shots LEVEL WIDTH HEIGHT OUT_PREFIX\n");
        return 2;
    }
    const int level = std::atoi(argv[1]), width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const std::string out = argv[4];
    LevelSession session(level, width, height);
    if (!session.Valid() || !session.Load()) {
        std::fprintf(stderr, "level_shots: level %d did not load\n", level);
        return 1;
    }
    bool ok = Write(session, out + "-start.png") && Write(session, out + "-start-grey.png", true);
    if (!session.Play()) return 1;
    session.Host().RunSeconds(1.0);
    ok = Write(session, out + "-play.png") && ok;
    if (!session.WinUntilPouring()) {
        std::fprintf(stderr, "level_shots: level %d did not reach the pour\n", level);
        return 1;
    }
    session.HoldFinger();
    session.Host().RunSeconds(2.5);
    ok = Write(session, out + "-pour.png") && ok;
    if (session.RunUntil(GameState::Rotate, 8.0)) {
        session.Host().RunSeconds(0.2);  // some 40 degrees round: the glued top still in view
        ok = Write(session, out + "-turn.png") && ok;
    }
    if (session.RunUntil(GameState::LevelWin, 8.0)) {
        session.Host().RunSeconds(1.6);
        ok = Write(session, out + "-win.png") && ok;
    }
    return ok ? 0 : 1;
}
