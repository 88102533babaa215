// Animator stand-in: layers of named states whose normalised time runs with scaled game time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

// What a layer is playing now, as read by game code once per frame.
struct AnimatorStateInfo {
    int fullPathHash = 0;      // Animator::StringToHash("<layer name>.<state name>")
    int shortNameHash = 0;     // Animator::StringToHash("<state name>")
    float normalizedTime = 0;  // 0 at the start, 1 at the end of the first play; keeps rising after
    float length = 0;          // seconds of one play at speed 1
    bool loop = false;
    std::string name;          // the state's name; empty while the layer plays nothing
    // True for the state's name or its full path ("Base Layer.Run").
    bool IsName(std::string_view stateName) const;
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0;  // 0..1 through the cross-fade
    float duration = 0;        // seconds
};

// Layers hold states (name + length); Play switches at once, CrossFade blends over a duration
// during which the layer reports a transition and its current state is still the old one. Time
// advances in Update by Time::deltaTime × speed (scaled time: it stops at time scale 0).
class Animator : public Component {
public:
    Animator();

    // A stable 32-bit hash of a name (FNV-1a), the same in every run and on every machine.
    static int StringToHash(std::string_view name);

    // Layer 0 is "Base Layer". Returns the new layer's index.
    int AddLayer(const std::string& name);
    int layerCount() const { return int(layers_.size()); }
    const std::string& GetLayerName(int layer) const;
    // Adds a state of `length` seconds (> 0) to a layer.
    void AddState(const std::string& name, float length, int layer = 0, bool loop = false);
    bool HasState(const std::string& name, int layer = 0) const;

    // Starts a state at once at `normalizedTime`. An unknown state or layer logs a warning.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    // Blends into a state over `transitionDuration` seconds of scaled time.
    void CrossFade(const std::string& stateName, float transitionDuration, int layer = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // the target of a transition
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;

    float speed = 1.0f;

    void Update() override;

private:
    struct State {
        std::string name;
        float length = 1.0f;
        bool loop = false;
    };
    struct Playing {
        int state = -1;  // index into the layer's states; -1 plays nothing
        float normalizedTime = 0;
    };
    struct Layer {
        std::string name;
        std::vector<State> states;
        Playing current;
        Playing next;                 // valid while inTransition
        bool inTransition = false;
        float transitionElapsed = 0;  // seconds
        float transitionDuration = 0; // seconds
    };

    const Layer* layer(int index) const;
    Layer* layer(int index);
    int findState(const Layer& l, const std::string& name) const;
    AnimatorStateInfo info(const Layer& l, const Playing& p) const;
    static void advance(const Layer& l, Playing& p, float seconds);

    std::vector<Layer> layers_;
};

}  // namespace engine
