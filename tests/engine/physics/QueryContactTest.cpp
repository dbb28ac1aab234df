/*
 * Checks what rays and sphere casts find and which contact callbacks objects receive. The casts
 * choose by layer mask, return the nearest hit and have to see a layer change made just before
 * them, with no step in between. Contacts arise from stepping, so those cases attach their
 * recording component first, run the steps and then compare what was recorded on one or both
 * sides. The cases between the two groups follow kinematic bodies, which are driven by their
 * transforms and still have to carry, wake or release what they touch.
 */
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Region"), kRegionLayer);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // The unknown name adds no bit to the mask. NameToLayer gives -1 for it, which must not be
    // used as a shift.
    EXPECT_EQ(LayerMask::GetMask({"LeftBall", "Region", "Nope"}), (1u << kBallLayer) | (1u << kRegionLayer));
    EXPECT_EQ(LayerMask::LayerToName(9), "RightBall");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
}

TEST_F(PhysicsTest, RayFindsNearestBodyBelowOnTheMaskOnly) {
    Board();
    GameObject* low = Ball({0, 0.12f, 0});
    GameObject* high = Ball({0, 1.0f, 0});
    high->SetName("High");
    low->SetName("Low");
    // The first ball in the ray's way, but on layer 9 and so off the mask; the hit has to be the
    // one below it.
    GameObject* other = Ball({0, 2.0f, 0}, 0.12f, 9);
    for (auto* g : {low, high, other}) g->GetComponent<Rigidbody>()->SetIsKinematic(true);

    auto hit = Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, 1u << kBallLayer);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, high);
    EXPECT_NEAR(hit->distance, 5.0f - 1.12f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit->rigidbody, high->GetComponent<Rigidbody>());

    // Starts 0.1 to the side: the radii add up to 0.32, so the sweep still touches the upper ball
    // first.
    auto sweep = Physics::SphereCast({0.1f, 5, 0}, 0.2f, {0, -1, 0}, 100.0f, 1u << kBallLayer);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->gameObject, high);

    auto region = Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, LayerMask::GetMask({"Region"}));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->gameObject->Name(), "Board");
    // The board is a collider without a Rigidbody, so the hit names none.
    EXPECT_EQ(region->rigidbody, nullptr);
    // From y = 5 a ray of length 4 ends at y = 1, short of the board's top at 0.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.0f, LayerMask::GetMask({"Region"})));
}

// The bead's three casts in one step each catch the next ball: the caught one leaves the layer at once.
TEST_F(PhysicsTest, LayerChangeTakesEffectForTheNextCastInTheSameStep) {
    Board();
    std::vector<GameObject*> balls;
    // The balls lean 0.05 sideways per level, so the third is 0.1 off the cast's axis. That is
    // well within the 0.32 at which cast and ball touch, so one sweep line reaches all three.
    for (int i = 0; i < 3; ++i) balls.push_back(Ball({0.05f * i, 0.12f + 0.25f * i, 0}));
    for (auto* b : balls) b->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(2);
    std::vector<GameObject*> caught;
    for (int k = 0; k < 3; ++k) {
        auto hit = Physics::SphereCast({0, 3, 0}, 0.2f, {0, -1, 0}, 100.0f, 1u << kBallLayer);
        ASSERT_TRUE(hit) << k;
        caught.push_back(hit->gameObject);
        // No step runs inside this loop. If the change waited for one, the next cast would return
        // the same ball again.
        hit->gameObject->SetLayer(kFlyLayer);
    }
    // Caught from the top down, as the sweep comes from above and each catch uncovers the ball
    // below.
    EXPECT_EQ(caught, (std::vector<GameObject*>{balls[2], balls[1], balls[0]}));
    EXPECT_FALSE(Physics::SphereCast({0, 3, 0}, 0.2f, {0, -1, 0}, 100.0f, 1u << kBallLayer));
}

TEST_F(PhysicsTest, LayerChangeUpdatesWhatCollides) {
    PhysicsSettings s = Physics::Settings();
    // Balls on their usual layer still rest on the board; the pair of layers switched off here
    // matters once the ball changes to kFlyLayer.
    s.SetLayerCollision(kFlyLayer, kRegionLayer, false);
    Physics::ApplySettings(s);
    Board();
    GameObject* ball = Ball({0, 0.2f, 0});
    Steps(60);
    ASSERT_NEAR(ball->GetTransform()->Position().y, 0.12f, 0.01f);
    // An existing pair stays in force unless the body is re-paired.
    ball->SetLayer(kFlyLayer);
    Steps(30);
    // Free fall over these 0.6 s is about 1.8 m. A ball that kept its old contact, or stayed
    // asleep on the board, would still be at 0.12.
    EXPECT_LT(ball->GetTransform()->Position().y, -0.5f);
}

TEST_F(PhysicsTest, TriggerOnTheMaskIsReportedByCasts) {
    GameObject* zone = GameObject::Create("Zone");
    zone->SetLayer(kRegionLayer);
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    auto hit = Physics::Raycast({0, 3, 0}, {0, -1, 0}, 5.0f, LayerMask::GetMask({"Region"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
    // A trigger does not hold bodies up.
    GameObject* ball = Ball({0, 1, 0});
    Steps(50);
    // A second of free fall covers about 5 m, so the ball is far below the zone unless something
    // held it.
    EXPECT_LT(ball->GetTransform()->Position().y, -1.0f);
}

TEST_F(PhysicsTest, BadCastArgumentsFindNothing) {
    Board();
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 0}, 5.0f));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, -1.0f));
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.0f, {0, -1, 0}, 5.0f));
    // The direction need not have unit length; only a zero one, as in the first cast, finds
    // nothing.
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, -3, 0}));
}

TEST_F(PhysicsTest, KinematicBodyFollowsATurningParentAndFallsWhenReleased) {
    GameObject* board = GameObject::Create("RotateRoot");
    GameObject* ball = Ball({2, 0.5f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    ball->GetTransform()->SetParent(board->GetTransform(), true);
    EXPECT_NEAR(ball->GetTransform()->Position().x, 2.0f, 1e-5f);
    for (int i = 0; i < 45; ++i) {
        // 45 turns of 2 degrees, each followed by a step, add up to the quarter turn that takes
        // the ball from (2, 0.5, 0) to (0, 0.5, -2).
        board->GetTransform()->Rotate({0, 1, 0}, 2.0f);
        Steps(1);
    }
    // Turned 90 degrees about y in a left-handed frame: +x goes to -z.
    auto hit = Physics::Raycast({0, 3, -2}, {0, -1, 0}, 5.0f, 1u << kBallLayer);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, ball);
    EXPECT_FALSE(Physics::Raycast({2, 3, 0}, {0, -1, 0}, 5.0f, 1u << kBallLayer));
    EXPECT_FALSE(rb->IsSleeping());

    rb->SetIsKinematic(false);
    const float y0 = ball->GetTransform()->Position().y;
    // The ball is still a child of the board, but once it is no longer kinematic gravity moves it:
    // about 0.8 m in 0.4 s.
    Steps(20);
    EXPECT_LT(ball->GetTransform()->Position().y, y0 - 0.5f);
}

TEST_F(PhysicsTest, StillKinematicBodyLetsRestingBallsSleep) {
    GameObject* plate = GameObject::Create("Plate");
    plate->GetTransform()->SetPosition({0, -0.1f, 0});
    plate->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 4});
    plate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* ball = Ball({0, 0.3f, 0});
    Steps(300);
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    // Moving the plate wakes the pair again and carries the ball up.
    for (int i = 0; i < 20; ++i) {
        // 20 moves of 1 cm raise the plate's top from 0 to 0.2, so a carried ball ends near 0.32.
        // One left behind would stay at 0.12, below the 0.25 asked for.
        plate->GetTransform()->Translate({0, 0.01f, 0}, Space::World);
        Steps(1);
    }
    EXPECT_FALSE(ball->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_GT(ball->GetTransform()->Position().y, 0.25f);
}

TEST_F(PhysicsTest, CollisionEnterOncePerBeginOnBothSides) {
    GameObject* board = Board(0.0f, 0.2f, 4.0f);
    auto* boardLog = board->AddComponent<ContactLog>();
    GameObject* ball = Ball({0, 0.5f, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(100);
    // The ball stays in contact for many steps after landing, yet a lasting contact must not be
    // reported again.
    EXPECT_EQ(ballLog->collisions, std::vector<std::string>{"Board"});
    EXPECT_EQ(boardLog->collisions, std::vector<std::string>{"Ball"});

    // Lift it off, let it fall back: a second begin.
    ball->GetTransform()->SetPosition({0, 0.6f, 0});
    // Clears whatever speed is left, so the second landing is a plain drop from the new height. At
    // y = 0.6 the ball's underside is 0.48 above the board, which ends the first contact.
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(100);
    EXPECT_EQ(ballLog->collisions.size(), 2u);
    EXPECT_EQ(boardLog->collisions.size(), 2u);
}

TEST_F(PhysicsTest, CollisionCarriesTheOtherBodyAndPoint) {
    Board(0.0f, 0.2f, 4.0f);
    GameObject* ball = Ball({0.5f, 0.5f, 0});
    struct Probe : Behaviour {
        Collision last;
        int count = 0;
        // Keeps a copy, because the test reads it after the steps, when the callback's argument
        // may be gone.
        void OnCollisionEnter(const Collision& c) override { last = c, ++count; }
    };
    auto* probe = ball->AddComponent<Probe>();
    Steps(60);
    ASSERT_EQ(probe->count, 1);
    EXPECT_EQ(probe->last.gameObject->Name(), "Board");
    EXPECT_EQ(probe->last.rigidbody, nullptr);
    EXPECT_NEAR(probe->last.point.y, 0.0f, 0.05f);
    // Seen from the ball, the normal points up, from the board it hit towards the ball itself.
    EXPECT_NEAR(probe->last.normal.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, TriggerEnterOnBothSides) {
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball({0, 1.5f, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(80);
    EXPECT_EQ(zoneLog->triggers, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballLog->triggers, std::vector<std::string>{"Zone"});
    // Passing through a trigger must arrive as a trigger event and not as a collision too.
    EXPECT_TRUE(zoneLog->collisions.empty());
}

// Bodies held still or moved by their transforms neither push nor report one another; a trigger
// among them still hears who enters it, and a loose ball still lands on them.
TEST_F(PhysicsTest, KinematicAndStaticBodiesReportNoContactWithEachOtherButTriggersDo) {
    GameObject* board = Board(0.0f, 0.2f, 4.0f);
    auto* boardLog = board->AddComponent<ContactLog>();
    // At y = 0.1 with radius 0.12 the frozen ball dips 2 cm into the board, so the two do overlap
    // and the missing report is not for want of contact.
    GameObject* frozen = Ball({0, 0.1f, 0});
    frozen->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* frozenLog = frozen->AddComponent<ContactLog>();
    GameObject* zone = GameObject::Create("Zone");
    zone->GetTransform()->SetPosition({0, 0.1f, 0});
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* loose = Ball({0, 0.6f, 0});
    loose->SetName("Loose");
    Steps(5);
    // The frozen ball is moved by its transform, over the board and inside the zone.
    frozen->GetTransform()->SetPosition({0.05f, 0.1f, 0});
    Steps(60);
    EXPECT_EQ(boardLog->collisions, std::vector<std::string>{"Loose"}) << "it rolls off the frozen ball onto the board";
    EXPECT_EQ(frozenLog->collisions, std::vector<std::string>{"Loose"});
    // The frozen ball is listed once although it was moved within the zone, and the static board,
    // which overlaps the zone as well, is not listed.
    EXPECT_EQ(zoneLog->triggers, (std::vector<std::string>{"Ball", "Loose"}));
}

TEST_F(PhysicsTest, DeactivatedObjectProducesNoContacts) {
    GameObject* board = Board(0.0f, 0.2f, 4.0f);
    auto* boardLog = board->AddComponent<ContactLog>();
    GameObject* ball = Ball({0, 0.3f, 0});
    ball->SetActive(false);
    Steps(60);
    EXPECT_TRUE(boardLog->collisions.empty());
    // Left active, the ball would have dropped to 0.12; the exact height shows that it never
    // entered the simulation.
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.3f, 1e-6f);
}

// A callback that destroys the other object must not upset the rest of the delivery.
TEST_F(PhysicsTest, CallbackMayDestroyTheOtherObject) {
    GameObject* board = Board(0.0f, 0.2f, 4.0f);
    struct Eater : Behaviour {
        // Destroys the ball while contacts are still being handed out. The ball has a ContactLog
        // of its own, so a delivery to it may still be due and must not reach the destroyed
        // object.
        void OnCollisionEnter(const Collision& c) override { DestroyImmediate(c.gameObject); }
    };
    board->AddComponent<Eater>();
    // Equal heights make the three balls land in the same step, so the first is destroyed while
    // the contacts of the others are waiting.
    for (int i = 0; i < 3; ++i) Ball({i * 0.5f, 0.3f, 0})->AddComponent<ContactLog>();
    Steps(60);
    // Just the board is left: every ball was reported to it and destroyed, none skipped because an
    // earlier one went.
    EXPECT_EQ(World().BodyCount(), 1);
}

}  // namespace
}  // namespace physics_test
