// The stand-alone rate-us prompt: five stars, a thank-you with its sound, and the store link for four or five stars.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"

// The prompt's tuning, with its construction defaults.
struct ButtonMagicNumbers {
    int glowChildIndex = 0;                 // which child of a star button is its lit image
    float thanksDialogeDisableDelay = 5;    // game seconds the thank-you stays
    // A star index >= x shows the thank-you; >= y also opens the link.
    engine::Vector2 atStarToShowThanksDialogueAndLink{2, 3};
    float afterFocusDelay = 1;              // game seconds after regaining focus before the thank-you shows again
};

class RateUsHandler : public engine::Component {
public:
    // Four or five stars open it. The scene sets the rate-us link from the menu settings.
    std::string link = "https://www.example.com/";
    std::vector<engine::Ref<engine::Button>> buttons;  // index 0 = one star
    engine::Ref<engine::GameObject> rateusThanksObj;
    engine::Ref<engine::AudioSource> thanksAudio;
    ButtonMagicNumbers values;
    std::vector<engine::Ref<engine::GameObject>> rateusStarGlows;  // filled at start, one per button
    bool hasOpened = false;  // from opening the link until the app regains focus

    static constexpr float kVolumeWhileThanking = 0.5f;  // the listener volume is halved meanwhile

    void Start() override;
    // Lights stars `index` down to 0; from x on thanks, from y on opens the link.
    void RateUsStarButton(int index);
    void OpenURL();
    void OnApplicationFocus(bool focused) override;
    void OnDisable() override;

private:
    void ShowThanks(float seconds);
    void RestoreVolume();
    static engine::Routine RestoreVolumeWhenDone(engine::Ref<RateUsHandler> self);
    static engine::Routine HideAfter(engine::Ref<engine::GameObject> object, float seconds);
    static engine::Routine ThanksAgain(engine::Ref<RateUsHandler> self, float delay);
    void RegisterOperations();

    bool volumeLowered_ = false;  // derived: the listener volume is halved for the thank-you sound
    float volumeBefore_ = 1;      // the listener volume to give back
    engine::RoutineHandle hideThanks_;
};
