// The menu's music and interface sounds, through the game's one mixer.
#include "engine/audio/audio_source.h"
#include "game/menus/garage_manager.h"
#include "game/menus/rate_us_handler.h"
#include "game/menus/shop_with_ads.h"
#include "game/menus/sound_and_settings_manager.h"
#include "scenes/game_audio_mixer.h"
#include "scenes/main_menu/main_menu_parts.h"

namespace scenes {
namespace {

// Clip names the sound layer makes the sound from; lengths in seconds.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds) {
    return std::make_shared<engine::AudioClip>(engine::AudioClip{name, seconds});
}

engine::AudioSource& Source(engine::GameObject& parent, const std::string& name, const std::shared_ptr<engine::AudioClip>& clip,
                            const std::shared_ptr<engine::AudioMixerGroup>& group, bool music = false) {
    // Set up before it is shown: a source that plays when shown needs its clip by then.
    auto& object = engine::GameObject::Create(name, &parent.transform());
    object.SetActive(false);
    auto& source = object.AddComponent<engine::AudioSource>();
    source.clip = clip;
    source.outputAudioMixerGroup = group;
    source.loop = music;
    source.playOnAwake = music;
    object.SetActive(true);
    return source;
}

}  // namespace

void BuildMenuAudio(MenuBuild& b) {
    const std::shared_ptr<engine::AudioMixer> mixer = GameAudioMixer();
    const auto music = mixer->FindGroup("Music");
    const auto sfx = mixer->FindGroup("SFX");
    auto& sounds = engine::GameObject::Create("MenuSounds");

    Source(sounds, "MenuMusic", Clip("music_menu", 90.0f), music, true);

    const auto click = Clip("click", 0.12f);
    const auto tap = Clip("tap", 0.08f);
    const auto reward = Clip("reward", 1.2f);
    SoundAndSettingsManager& sound = b.sound;
    sound._gameAudioMixer = mixer;
    sound._clickButtonSound = &Source(sounds, "ClickSound", click, sfx);
    sound._clickTapSound = &Source(sounds, "TapSound", tap, sfx);
    sound._rewardSuccessSound = &Source(sounds, "RewardSound", reward, sfx);

    b.garage._notEnoughCoinsSound = &Source(sounds, "GarageMessageSound", tap, sfx);
    b.garage._carUnlockSound = &Source(sounds, "CarUnlockSound", reward, sfx);
    b.shop.RewardSound = &Source(sounds, "ShopRewardSound", reward, sfx);
    b.rateUs.thanksAudio = &Source(sounds, "RateUsThanksSound", reward, sfx);
}

}  // namespace scenes
