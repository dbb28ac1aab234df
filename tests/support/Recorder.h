/*
 * Lifecycle callbacks all go through one formatter, which stamps the frame number and a name on
 * the entry, so a test can compare plain strings for order and timing across several objects.
 */
#pragma once
// Test helpers: a behaviour that records its lifecycle calls, in order, into a shared journal.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string>& Journal() {
    // One list for the whole process, kept between tests; entries from an earlier test stay until
    // somebody clears them.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Behaviour {
public:
    bool logUpdates = true;
    std::string label;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (logUpdates) Note("FixedUpdate");
    }
    void Update() override {
        if (logUpdates) Note("Update");
    }
    void LateUpdate() override {
        if (logUpdates) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        // An entry reads like "3:Ball.Update"; the object's name stands in when the label is
        // empty.
        Journal().push_back(std::to_string(engine::Time::FrameCount()) + ":" + (label.empty() ? Name() : label) + "." + what);
    }
};

}  // namespace testsupport
