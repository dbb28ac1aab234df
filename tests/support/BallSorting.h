#pragma once
// Puts a level's balls where a winning player would: every ball on the region of its own kind.
#include "play/Ball.h"
#include "play/BallMgr.h"
#include "world/Region.h"
#include "world/RegionMgr.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

/// Every ball of the roster on the region of its own kind, resting just above it, in a grid of
/// rows so that the balls do not start inside one another.
inline void SortBallsOntoTheirRegions(BallMgr& roster) {
    RegionMgr* regions = RegionMgr::Instance();
    int i = 0;
    for (const auto& ref : roster.Balls()) {
        Ball* ball = ref.Get();
        if (!ball) continue;
        engine::Transform* region = regions->GetRegion(ball->BallType())->GetTransform();
        const int col = i % 6, row = (i / 6) % 16;
        ball->GetTransform()->SetPosition(region->Position() + glm::vec3(-0.75f + 0.3f * col, 0.2f, -2.4f + 0.3f * row));
        if (auto* rb = ball->Rigidbody()) rb->SetVelocity(glm::vec3(0.0f));
        ++i;
    }
}
