// The menu's shared interface sounds and the settings panel: music and effects volume, driving controls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/slider.h"
#include "engine/audio/audio_mixer.h"

class SoundAndSettingsManager : public engine::Component {
public:
    // The first manager created; never replaced while it lives. Other controllers play the shared
    // sounds through it and skip them when it is absent.
    static inline engine::Ref<SoundAndSettingsManager> instance;

    std::shared_ptr<engine::AudioMixer> _gameAudioMixer;  // volumes go through two named parameters
    engine::Ref<engine::Slider> _musicSlider;         // values above 0 up to 1
    engine::Ref<engine::Slider> _sfxSlider;
    engine::Ref<engine::AudioSource> _clickButtonSound;
    engine::Ref<engine::AudioSource> _clickTapSound;
    engine::Ref<engine::AudioSource> _rewardSuccessSound;
    // Selection marks in the order Arrows, Steer, Tilt.
    std::vector<engine::Ref<engine::GameObject>> _controlSelectors;

    std::string exposeParameterBg = "BG_Vol";   // the music volume, dB
    std::string exposeParameterSfx = "SFX_Vol";  // the effects volume, dB

    static constexpr const char* ControlsArrows = "Arrows";  // on-screen buttons
    static constexpr const char* ControlsSteer = "Steer";    // on-screen steering wheel
    static constexpr const char* ControlsTilt = "Tilt";      // tilting the device
    // The mixer level for a slider at 0, where 20 log10 would be minus infinity: silence.
    static constexpr float kSilentDecibels = engine::AudioMixer::kSilenceDb;

    void PlayClickSound();
    void PlayTapSound();
    void PlayRewardSuccessSound();

    // Stores the scheme under "Controls", shows its mark and sets every truck's steering mode. An
    // unknown name is stored, shows no mark and leaves the input mode as it is.
    void ChangeControls(const std::string& controlType);
    void ChangeMusicVol();  // "BG_Vol" := 20 log10(music slider)
    void ChangeSfxVol();    // "SFX_Vol" := 20 log10(effects slider)

    // 20 log10(value) in dB; a value of 0 or less gives kSilentDecibels.
    static float SliderToDecibels(float value);

    // Static helpers for callers that only have the instance handle: skipped when it is absent.
    static void Click();
    static void Tap();
    static void RewardSuccess();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RegisterOperations();
};
