#include "game/helpers/ChanceRoll.h"

#include "engine/core/Random.h"

void ChanceRoll::Add(float rarity) { list.push_back({Count(), rarity, false}); }

int ChanceRoll::Roll() {
    _things.clear();
    float sum = 0.0f;
    for (const Possibility& p : list) {
        // An entry without weight gets no stretch: a stretch [s, s] would still catch a draw of s.
        if (p.finished || !(p.rarity > 0.0f)) continue;
        _things.push_back({sum, sum + p.rarity, p});
        sum += p.rarity;
    }
    if (_things.empty()) return -1;
    float r = engine::Random::Shared().Range(0.0f, sum);
    const Thing* hit = nullptr;
    for (const Thing& t : _things)
        if (t.isInside(r)) {
            hit = &t;
            break;
        }
    if (!hit) hit = &_things.back();  // rounding of the sum can leave the top end just outside
    int index = hit->pos.index;
    if (index < 0 || index >= Count()) return -1;
    if (takeAwayPossibilityAfterRoll) list[static_cast<size_t>(index)].finished = true;
    return index;
}
