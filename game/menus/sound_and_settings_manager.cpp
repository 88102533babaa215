// The shared interface sounds, the volume sliders in decibels and the driving-control choice.
#include "game/menus/sound_and_settings_manager.h"

#include <cmath>

#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "game/core/pref_keys.h"
#include "packages/vehicle/driving_controls.h"

namespace {

// Plays the shared interface sounds and turns the settings panel's choices into mixer levels, a
// steering mode and a stored control scheme. Awake claims the shared handle and registers the
// operations by name; Start then applies the stored scheme. The static helpers reach the sounds
// through that handle, while operations act on the manager that registered them. The reset hook
// empties the handle because a static outlives a single engine run.
[[maybe_unused]] const bool kProcessReset =
    engine::RegisterProcessReset("game.sound_and_settings_manager", [] { SoundAndSettingsManager::instance = {}; });

void Play(const engine::Ref<engine::AudioSource>& sound) {
    if (sound) sound->Play();
}

}  // namespace

void SoundAndSettingsManager::Awake() {
    // A second manager leaves the handle alone but still registers its operations.
    if (!instance) instance = engine::Ref<SoundAndSettingsManager>(this);
    RegisterOperations();
}

void SoundAndSettingsManager::OnDestroy() {
    // Only the holder clears the handle; otherwise destroying a second manager would mute the
    // static helpers.
    if (instance.get() == this) instance = {};
}

void SoundAndSettingsManager::Start() {
    // With no stored choice this applies Arrows, and ChangeControls writes it back, so the key
    // exists after the first start.
    ChangeControls(engine::Prefs().readString(PrefKeys::Controls, ControlsArrows));
}

void SoundAndSettingsManager::PlayClickSound() { Play(_clickButtonSound); }
void SoundAndSettingsManager::PlayTapSound() { Play(_clickTapSound); }
void SoundAndSettingsManager::PlayRewardSuccessSound() { Play(_rewardSuccessSound); }

void SoundAndSettingsManager::Click() {
    if (instance) instance->PlayClickSound();
}
void SoundAndSettingsManager::Tap() {
    if (instance) instance->PlayTapSound();
}
void SoundAndSettingsManager::RewardSuccess() {
    if (instance) instance->PlayRewardSuccessSound();
}

void SoundAndSettingsManager::ChangeControls(const std::string& controlType) {
    engine::Prefs().writeString(PrefKeys::Controls, controlType);
    // Hiding every mark first leaves at most one showing, whichever was on before.
    for (const auto& mark : _controlSelectors)
        if (mark) mark->SetActive(false);
    int shown = -1;
    if (controlType == ControlsArrows) {
        packages::DrivingControls::SetMode(packages::SteeringMode::Buttons);
        shown = 0;
    } else if (controlType == ControlsSteer) {
        packages::DrivingControls::SetMode(packages::SteeringMode::SteeringWheel);
        shown = 1;
    } else if (controlType == ControlsTilt) {
        packages::DrivingControls::SetMode(packages::SteeringMode::Tilt);
        shown = 2;
    }
    // The list may be shorter than three: with two marks, Tilt gives shown = 2, so the mode
    // changes but no mark lights.
    if (shown >= 0 && shown < int(_controlSelectors.size()) && _controlSelectors[size_t(shown)])
        _controlSelectors[size_t(shown)]->SetActive(true);
}

float SoundAndSettingsManager::SliderToDecibels(float value) {
    // Written as a negated test so that NaN also ends up silent; `value <= 0` would let it through
    // to log10.
    if (!(value > 0.0f)) return kSilentDecibels;
    // A slider at 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB; the max keeps tiny values
    // from falling below the silent level.
    return std::max(kSilentDecibels, 20.0f * std::log10(value));
}

void SoundAndSettingsManager::ChangeMusicVol() {
    if (_gameAudioMixer && _musicSlider) _gameAudioMixer->SetFloat(exposeParameterBg, SliderToDecibels(_musicSlider->value()));
}

void SoundAndSettingsManager::ChangeSfxVol() {
    if (_gameAudioMixer && _sfxSlider) _gameAudioMixer->SetFloat(exposeParameterSfx, SliderToDecibels(_sfxSlider->value()));
}

void SoundAndSettingsManager::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<SoundAndSettingsManager> self(this);
    auto plain = [&](const std::string& name, void (SoundAndSettingsManager::*call)()) {
        // The inner lambda copies self and call, since both locals are gone by the time the
        // operation runs.
        engine::Operations::Register("SoundAndSettingsManager." + name, owner, 0, [self, call](const engine::OperationArgs&) {
            if (self) (self.get()->*call)();
        });
    };
    plain("PlayClickSound", &SoundAndSettingsManager::PlayClickSound);
    plain("PlayTapSound", &SoundAndSettingsManager::PlayTapSound);
    plain("PlayRewardSuccessSound", &SoundAndSettingsManager::PlayRewardSuccessSound);
    plain("ChangeMusicVol", &SoundAndSettingsManager::ChangeMusicVol);
    plain("ChangeSfxVol", &SoundAndSettingsManager::ChangeSfxVol);
    engine::Operations::Register("SoundAndSettingsManager.ChangeControls", owner, 1, [self](const engine::OperationArgs& args) {
        if (self) self->ChangeControls(args.at(0));
    });
}
