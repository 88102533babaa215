// Zone helpers of the level world: a trigger box that reports the player's truck or walker entering it.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/math.h"

namespace scenes {

// A trigger box of `size` metres (its bottom at the object's origin, so it stands on the ground)
// on a new object under `parent`.
engine::GameObject& MakeZone(engine::Transform& parent, const std::string& name, const engine::Vector3& position,
                             const engine::Quaternion& rotation, const engine::Vector3& size);

}  // namespace scenes
