// Animator stand-in: named states on layers, normalised time, cross-fades.
#include "engine/animation/animator.h"

#include "engine/log.h"
#include "engine/time.h"

namespace engine {

// Each layer keeps a list of states and two playing positions, `current` and `next`, that refer to
// states by index. Play and CrossFade look a name up and set those positions, Update moves them
// on, and the getters turn them into info structs with freshly computed hashes. Nothing plays on a
// layer until Play or CrossFade names one of its states. A bad layer index never throws: setters
// log a warning, getters return empty values.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    const int hash = Animator::StringToHash(stateName);
    return hash == shortNameHash || hash == fullPathHash;
}

Animator::Animator() { AddLayer("Base Layer"); }

// Worked in unsigned arithmetic, which wraps, then returned as int, so many hashes are negative:
// "a" gives -468965076.
int Animator::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // Without the cast, bytes above 0x7f would sign-extend where char is signed, and hashes
        // would differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

int Animator::AddLayer(const std::string& name) {
    layers_.push_back(Layer{name, {}, {}, {}, false, 0, 0});
    return int(layers_.size()) - 1;
}

const std::string& Animator::GetLayerName(int index) const {
    static const std::string none;
    const Layer* l = layer(index);
    return l ? l->name : none;
}

void Animator::AddState(const std::string& name, float length, int index, bool loop) {
    Layer* l = layer(index);
    if (!l) {
        Debug::LogWarning("Animator has no layer " + std::to_string(index) + " for state " + name);
        return;
    }
    // A length of zero or less becomes 1 second, because advance divides by it. A repeated name is
    // stored, but findState returns the first.
    l->states.push_back({name, length > 0 ? length : 1.0f, loop});
}

bool Animator::HasState(const std::string& name, int index) const {
    const Layer* l = layer(index);
    return l && findState(*l, name) >= 0;
}

void Animator::Play(const std::string& stateName, int index, float normalizedTime) {
    Layer* l = layer(index);
    const int state = l ? findState(*l, stateName) : -1;
    if (state < 0) {
        Debug::LogWarning("Animator.Play: State could not be found: " + stateName);
        return;
    }
    l->current = {state, normalizedTime};
    l->inTransition = false;
}

void Animator::CrossFade(const std::string& stateName, float transitionDuration, int index) {
    // The rest of this method needs a duration above 0, since GetAnimatorTransitionInfo divides by
    // it.
    if (transitionDuration <= 0) return Play(stateName, index);
    Layer* l = layer(index);
    const int state = l ? findState(*l, stateName) : -1;
    if (state < 0) {
        Debug::LogWarning("Animator.CrossFade: State could not be found: " + stateName);
        return;
    }
    // A fade started during another replaces its target and restarts the elapsed time; `current`
    // stays as it was.
    l->next = {state, 0};
    l->inTransition = true;
    l->transitionElapsed = 0;
    l->transitionDuration = transitionDuration;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int index) const {
    const Layer* l = layer(index);
    return l ? info(*l, l->current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int index) const {
    const Layer* l = layer(index);
    return l && l->inTransition ? info(*l, l->next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int index) const {
    const Layer* l = layer(index);
    return l && l->inTransition;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int index) const {
    const Layer* l = layer(index);
    if (!l || !l->inTransition) return {};
    return {l->transitionElapsed / l->transitionDuration, l->transitionDuration};
}

// Both states advance during a fade. At speed 2 and 0.02 s a frame, a 0.1 s fade reaches 0.04,
// 0.08 and 0.12 s and ends on the third update.
void Animator::Update() {
    const float seconds = Time::deltaTime * speed;
    for (Layer& l : layers_) {
        advance(l, l.current, seconds);
        if (!l.inTransition) continue;
        advance(l, l.next, seconds);
        l.transitionElapsed += seconds;
        if (l.transitionElapsed >= l.transitionDuration) {
            // The new state keeps the time it gained while fading in and does not start over.
            l.current = l.next;
            l.inTransition = false;
        }
    }
}

const Animator::Layer* Animator::layer(int index) const {
    return index >= 0 && index < int(layers_.size()) ? &layers_[size_t(index)] : nullptr;
}

Animator::Layer* Animator::layer(int index) {
    return index >= 0 && index < int(layers_.size()) ? &layers_[size_t(index)] : nullptr;
}

int Animator::findState(const Layer& l, const std::string& name) const {
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].name == name) return int(i);
    return -1;
}

AnimatorStateInfo Animator::info(const Layer& l, const Playing& p) const {
    if (p.state < 0) return {};
    const State& s = l.states[size_t(p.state)];
    AnimatorStateInfo out;
    out.name = s.name;
    out.shortNameHash = StringToHash(s.name);
    out.fullPathHash = StringToHash(l.name + "." + s.name);
    out.normalizedTime = p.normalizedTime;
    out.length = s.length;
    out.loop = s.loop;
    return out;
}

// Half a second of a 2 s state adds 0.25. The value is not wrapped for looping states; `loop` is
// merely reported.
void Animator::advance(const Layer& l, Playing& p, float seconds) {
    if (p.state < 0) return;
    p.normalizedTime += seconds / l.states[size_t(p.state)].length;
}

}  // namespace engine
