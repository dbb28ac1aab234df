#include "game/data/GameSounds.h"

#include "engine/core/Time.h"
#include "game/data/AudioMrg.h"

#include <map>

namespace GameSounds {

namespace {
// Per cue, when it last started, in unscaled game time (a clock that starts again with each engine:
// a time before the last start counts as a new run).
std::map<std::string, double>& LastStarts() {
    static std::map<std::string, double> starts;
    return starts;
}
}  // namespace

void Cue(const std::string& clip) {
    const double now = engine::Time::UnscaledTime();
    auto [it, first] = LastStarts().try_emplace(clip, now);
    if (!first) {
        if (now - it->second < kCueSpacingSeconds && now >= it->second) return;
        it->second = now;
    }
    if (AudioMrg* audio = AudioMrg::Instance()) audio->Play(clip, false);
}

void StartLoop(const std::string& clip) {
    if (AudioMrg* audio = AudioMrg::Instance()) audio->Play(clip, true);
}

void StopLoop(const std::string& clip) {
    if (AudioMrg* audio = AudioMrg::Instance()) audio->StopAudio(clip);
}

}  // namespace GameSounds
