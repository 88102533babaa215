// CreateCharacter: the on-foot player's object and components from a CharacterDef.
#include "packages/character/character_factory.h"

#include "engine/game_object.h"
#include "packages/character/character_controller.h"
#include "packages/character/third_person_character.h"

namespace packages {

engine::GameObject& CreateCharacter(const CharacterDef& def, engine::Transform* parent) {
    engine::GameObject& object = engine::GameObject::Create(def.name, parent);
    object.tag = def.tag;
    object.layer = def.layer;
    object.transform().SetPositionAndRotation(def.position, def.rotation);
    auto& controller = object.AddComponent<CharacterController>();
    // Height first: the radius and step offset are checked against it.
    controller.SetHeight(def.height);
    controller.SetRadius(def.radius);
    controller.SetStepOffset(def.stepOffset);
    controller.SetSlopeLimit(def.slopeLimit);
    auto& walker = object.AddComponent<ThirdPersonCharacter>();
    walker.SetWalkSpeed(def.walkSpeed);
    walker.SetTurnSpeed(def.turnSpeed);
    return object;
}

}  // namespace packages
