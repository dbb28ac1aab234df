// Registration order, identity, the index walk's consequences and listeners that die registered.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace flowevents {

using Tool::EventManager;
using Tool::EventRegister;

// One list shared by all probes, so the order of entries is the order of delivery across
// listeners.
std::vector<std::string>& Heard() {
    static std::vector<std::string> h;
    return h;
}

// Listens to two event types through two separate bases, which lets a test subscribe it to one
// type and not to the other.
class Probe : public Tool::IEventListener<UISwitchColor>, public Tool::IEventListener<UIShowSlider> {
public:
    explicit Probe(std::string name) : name(std::move(name)) {}
    std::string name;
    // Runs inside the delivery, after the probe has noted its own call, so a test can change the
    // list of listeners while it is being walked.
    std::function<void()> onSwitch;

    void OnEvent(UISwitchColor e) override {
        Heard().push_back(name + (e.BallType == BallType::Left ? ":Left" : ":Right"));
        if (onSwitch) onSwitch();
    }
    void OnEvent(UIShowSlider) override { Heard().push_back(name + ":Slider"); }
};

// Subscriptions are kept per event type; this asks about UISwitchColor alone.
bool Listens(const Tool::IEventListenerBase* l) { return EventManager::SubscriptionExists(typeid(UISwitchColor), l); }

// Only the record is cleared here. The subscriptions are static and outlast a test, so each
// listener has to leave the bus by being removed or destroyed before its test ends.
class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Heard().clear(); }
};

// b registers before a, so its place at the front comes from the order of registration and not
// from names or declarations. It never subscribed to the slider event and must not hear it.
TEST_F(EventManagerTest, ListenersHearInRegistrationOrderAndOnlyTheirType) {
    Probe a("a"), b("b");
    EventRegister::EventStartListening<UISwitchColor>(&b);
    EventRegister::EventStartListening<UISwitchColor>(&a);
    EventRegister::EventStartListening<UIShowSlider>(&a);
    EventManager::TriggerEvent(UISwitchColor(BallType::Right));
    EventManager::TriggerEvent(UIShowSlider());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"b:Right", "a:Right", "a:Slider"}));
}

// Adding a again neither moves it behind b nor lists it twice; a second entry would be heard as an
// extra a:Left and would survive the single removal.
TEST_F(EventManagerTest, AddingTwiceKeepsTheFirstPlaceAndOneRemoveUnregisters) {
    Probe a("a"), b("b");
    EventManager::AddListener<UISwitchColor>(&a);
    EventManager::AddListener<UISwitchColor>(&b);
    EventManager::AddListener<UISwitchColor>(&a);
    EventManager::TriggerEvent(UISwitchColor(BallType::Left));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a:Left", "b:Left"}));

    EventRegister::EventStopListening<UISwitchColor>(&a);
    EXPECT_FALSE(Listens(&a));
    EventRegister::EventStopListening<UISwitchColor>(&b);
    EXPECT_FALSE(Listens(&b));
    Heard().clear();
    EventManager::TriggerEvent(UISwitchColor(BallType::Left));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(EventManagerTest, RemovingWhatWasNeverAddedAndPublishingToNobodyDoNothing) {
    Probe a("a"), b("b");
    EventManager::RemoveListener<UIShowSlider>(&a);  // the type has no entry
    EventManager::AddListener<UISwitchColor>(&a);
    EventManager::RemoveListener<UISwitchColor>(&b);  // not in the list
    EventManager::TriggerEvent(UIShowSlider());
    // No listener was ever added for this type, so publishing has no list to walk.
    EventManager::TriggerEvent(UISetSliderValue(0.5f));
    EventManager::TriggerEvent(UISwitchColor(BallType::Left));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a:Left"}));
    EXPECT_TRUE(Listens(&a));
    EventManager::RemoveListener<UISwitchColor>(&a);
}

// The walk looks at the list's current length after each call. While a is served at index 0 the
// list grows from one entry to two, so index 1 exists when the walk gets there.
TEST_F(EventManagerTest, AListenerAddedDuringADeliveryHearsItAtOnce) {
    Probe a("a"), late("late");
    a.onSwitch = [&] { EventManager::AddListener<UISwitchColor>(&late); };
    EventManager::AddListener<UISwitchColor>(&a);
    EventManager::TriggerEvent(UISwitchColor(BallType::Left));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a:Left", "late:Left"}));
    EventManager::RemoveListener<UISwitchColor>(&a);
    EventManager::RemoveListener<UISwitchColor>(&late);
}

// Removing a at index 0 shifts b to 0 and c to 1, while the walk goes on to index 1: c is called
// and b is passed over. The next event walks the list b, c from the start and reaches both.
TEST_F(EventManagerTest, AListenerLeavingDuringItsCallMakesTheNextOneMissThatDelivery) {
    Probe a("a"), b("b"), c("c");
    a.onSwitch = [&] { EventManager::RemoveListener<UISwitchColor>(&a); };
    for (Probe* p : {&a, &b, &c}) EventManager::AddListener<UISwitchColor>(p);
    EventManager::TriggerEvent(UISwitchColor(BallType::Left));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a:Left", "c:Left"}));
    Heard().clear();
    EventManager::TriggerEvent(UISwitchColor(BallType::Right));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"b:Right", "c:Right"}));
    // Only b and c are left to remove, as a took itself off during the first event.
    EventManager::RemoveListener<UISwitchColor>(&b);
    EventManager::RemoveListener<UISwitchColor>(&c);
}

// The list becomes empty while its only entry is being served, so the walk must look at the list
// afresh before it goes on.
TEST_F(EventManagerTest, TheLastListenerLeavingMidDeliveryEndsTheWalkSafely) {
    Probe a("a");
    a.onSwitch = [&] { EventManager::RemoveListener<UISwitchColor>(&a); };
    EventManager::AddListener<UISwitchColor>(&a);
    EventManager::TriggerEvent(UISwitchColor(BallType::Left));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a:Left"}));
    EXPECT_FALSE(Listens(&a));
}

TEST_F(EventManagerTest, ADestroyedListenerIsNeverCalledAndLeavesEveryList) {
    auto gone = std::make_unique<Probe>("gone");
    Probe kept("kept");
    // Taken while the object is alive, because the pointer can't be converted to its base once the
    // object is gone. Afterwards it serves as an identity to ask about.
    const Tool::IEventListenerBase* goneId = gone.get();
    EventManager::AddListener<UISwitchColor>(gone.get());
    EventManager::AddListener<UIShowSlider>(gone.get());
    EventManager::AddListener<UISwitchColor>(&kept);
    // No removal is called: destroying the listener has to take it out of both lists it was in.
    gone.reset();
    EXPECT_FALSE(EventManager::SubscriptionExists(typeid(UISwitchColor), goneId));
    EXPECT_FALSE(EventManager::SubscriptionExists(typeid(UIShowSlider), goneId));
    EventManager::TriggerEvent(UISwitchColor(BallType::Left));
    EventManager::TriggerEvent(UIShowSlider());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"kept:Left"}));
    EventManager::RemoveListener<UISwitchColor>(&kept);
}

// The victim sits behind the entry being served. With it gone, last moves from index 2 to index 1,
// which is the walk's next stop, so nobody misses the event, unlike when a listener removes
// itself.
TEST_F(EventManagerTest, AListenerDestroyedByAnotherDuringADeliveryIsSkipped) {
    Probe first("first"), last("last");
    auto victim = std::make_unique<Probe>("victim");
    first.onSwitch = [&] { victim.reset(); };
    EventManager::AddListener<UISwitchColor>(&first);
    EventManager::AddListener<UISwitchColor>(victim.get());
    EventManager::AddListener<UISwitchColor>(&last);
    EventManager::TriggerEvent(UISwitchColor(BallType::Left));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first:Left", "last:Left"}));
    EventManager::RemoveListener<UISwitchColor>(&first);
    EventManager::RemoveListener<UISwitchColor>(&last);
}

/// A component that listens while it is enabled, as the bead does.
class ColourListener : public engine::Behaviour, public Tool::IEventListener<UISwitchColor> {
public:
    // Differs from the colour the test sends, so a changed value proves that the event's content
    // arrived.
    BallType last = BallType::Left;
    int calls = 0;
    void OnEvent(UISwitchColor e) override {
        last = e.BallType;
        ++calls;
    }

protected:
    // Adding the component to an active object enables it, which is what registers it here.
    void OnEnable() override { EventRegister::EventStartListening<UISwitchColor>(this); }
};

// The engine has to exist before the object is created, since the object lives in its scene.
TEST_F(EventManagerTest, AComponentDestroyedWithItsSceneStopsHearing) {
    engine::Engine engine;
    auto* go = engine::GameObject::Create("Bead");
    engine::Ref<ColourListener> listener = go->AddComponent<ColourListener>();
    EventManager::TriggerEvent(UISwitchColor(BallType::Right));
    ASSERT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->last, BallType::Right);
    // The reference reads as null once the component is destroyed, so the raw address is kept to
    // ask the bus about it later.
    const Tool::IEventListenerBase* id = listener.Get();
    ASSERT_TRUE(EventManager::SubscriptionExists(typeid(UISwitchColor), id));
    // It never unregisters itself: destruction alone must take it off the bus.
    engine::Destroy(go);
    // Destroy takes effect with the frame, so one has to run before the reference can be expected
    // to be null.
    engine.Frame(0.02);
    ASSERT_EQ(listener, nullptr);
    EXPECT_FALSE(EventManager::SubscriptionExists(typeid(UISwitchColor), id));
    // With a stale entry left on the bus, this event would call into a destroyed component.
    EventManager::TriggerEvent(UISwitchColor(BallType::Left));
}

}  // namespace flowevents
