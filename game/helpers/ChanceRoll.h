#pragma once
#include <vector>

/// Draws an index with a probability proportional to its weight; optionally each index only once.
class ChanceRoll {
public:
    /// One weighted entry.
    struct Possibility {
        int index = -1;         ///< position in the list
        float rarity = 0.0f;    ///< weight
        bool finished = false;  ///< drawn already and taken away
    };
    /// The stretch of the drawn number that stands for an entry during a roll.
    struct Thing {
        float from = 0.0f;
        float to = 0.0f;
        Possibility pos;
        bool isInside(float number) const { return from <= number && number <= to; }
    };

    explicit ChanceRoll(bool takeAway) : takeAwayPossibilityAfterRoll(takeAway) {}

    /// Appends an entry with the next index.
    void Add(float rarity);
    /// Number of entries, finished ones included.
    int Count() const { return static_cast<int>(list.size()); }
    void Clear() { list.clear(); }
    /// The drawn index, or -1 when no open entry has a positive weight. A number on the border of
    /// two stretches goes to the earlier entry; an entry of weight 0 is never drawn.
    int Roll();

    std::vector<Possibility> list;
    bool takeAwayPossibilityAfterRoll = false;

private:
    std::vector<Thing> _things;  // kept between rolls so a roll allocates nothing
};
