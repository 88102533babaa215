// The game's one audio mixer, shared by every scene's sounds.
#pragma once

#include <memory>

#include "engine/audio/audio_mixer.h"

namespace scenes {

// For the whole run (the settings' volumes live only in it): groups "Music" and "SFX" under
// "Master", their volumes exposed as "BG_Vol" and "SFX_Vol".
std::shared_ptr<engine::AudioMixer> GameAudioMixer();

}  // namespace scenes
