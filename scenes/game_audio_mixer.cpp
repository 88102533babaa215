// The game's one audio mixer, made on first use and kept for the run.
#include "scenes/game_audio_mixer.h"

#include "engine/process_state.h"

namespace scenes {
namespace {

// The mixer outlives the scenes, as the settings' volumes must: they are not saved.
std::shared_ptr<engine::AudioMixer>& MixerSlot() {
    static std::shared_ptr<engine::AudioMixer> mixer;
    return mixer;
}

[[maybe_unused]] const bool kMixerReset = engine::RegisterProcessReset("scenes.game_audio_mixer", [] { MixerSlot().reset(); });

}  // namespace

std::shared_ptr<engine::AudioMixer> GameAudioMixer() {
    auto& mixer = MixerSlot();
    if (!mixer) {
        mixer = engine::AudioMixer::Create("GameMixer");
        mixer->ExposeVolume("BG_Vol", mixer->AddGroup("Music"));
        mixer->ExposeVolume("SFX_Vol", mixer->AddGroup("SFX"));
    }
    return mixer;
}

}  // namespace scenes
