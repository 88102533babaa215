// Components: enabling, tags and the routines they host.
#include "engine/component.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"
#include "engine/world.h"

namespace engine {

// Answers a component's questions from its game object, tells the world about enable changes and
// hosts routines. StartRoutine passes a routine to the current scheduler and records its id;
// StopAllRoutines stops what was recorded. The accessors follow the owner pointer unchecked, so
// engineAttach must come first.
Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

void Component::SetEnabled(bool enabled) {
    // Setting the same value again notifies nobody.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (alive() && World::Exists()) World::Get().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && alive() && gameObject_ && gameObject_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!alive() || !gameObject_->activeInHierarchy()) {
        Debug::LogError("Routine couldn't be started because the game object '" + gameObject_->name + "' is inactive");
        return {};
    }
    // Ids of ended routines are dropped at each start, so the list does not grow with every
    // routine ever run.
    std::erase_if(routines_, [](uint64_t id) { return !RoutineScheduler::Current().Running(id); });
    uint64_t id = RoutineScheduler::Current().Start(std::move(routine), life());
    if (id) routines_.push_back(id);
    return RoutineHandle(id);
}

void Component::StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() {
    if (!Engine::Exists()) return;
    // The ids are moved out first, so the loop is unaffected if stopping a routine changes
    // routines_.
    auto ids = std::move(routines_);
    routines_.clear();
    for (uint64_t id : ids) RoutineScheduler::Current().Stop(id);
}

}  // namespace engine
