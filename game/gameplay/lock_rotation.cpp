// Puts the object's world rotation back to the one it was created with, late in every frame.
#include "game/gameplay/lock_rotation.h"

#include "engine/game_object.h"

void LockRotation::Awake() { rotation = transform().rotation(); }

void LockRotation::LateUpdate() { transform().SetRotation(rotation); }
