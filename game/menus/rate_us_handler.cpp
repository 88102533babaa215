// The rate-us prompt's stars, thank-you, store link and the thank-you again after returning from the store.
#include "game/menus/rate_us_handler.h"

#include "engine/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/log.h"
#include "engine/operations.h"

// Lights the tapped star and those below it, and from set positions on shows a thank-you and opens
// the link. Start gives each button a listener that leads to RateUsStarButton, which calls
// ShowThanks and OpenURL. hasOpened carries the trip out of the app over to OnApplicationFocus,
// which has the thanks shown again on return. The listener volume is shared beyond this prompt, so
// volumeLowered_ records that it was halved here, and RestoreVolume gives it back once, at the end
// of the sound or from OnDisable.
void RateUsHandler::Start() {
    RegisterOperations();
    if (buttons.empty()) return;
    rateusStarGlows.assign(buttons.size(), {});
    const engine::Ref<RateUsHandler> self(this);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        const int index = int(i);
        buttons[i]->onClick.AddListener([self, index] {
            if (self) self->RateUsStarButton(index);
        });
        engine::Transform& star = buttons[i]->transform();
        if (star.childCount() > values.glowChildIndex && values.glowChildIndex >= 0)
            rateusStarGlows[i] = &star.GetChild(values.glowChildIndex).gameObject();
        else
            engine::Debug::LogWarning("RateUsHandler: star " + std::to_string(i + 1) + " has no lit image at child " +
                                      std::to_string(values.glowChildIndex) + "; it stays unlit");
    }
}

void RateUsHandler::RateUsStarButton(int index) {
    if (rateusStarGlows.empty()) return;
    if (index < 0 || index >= int(rateusStarGlows.size())) {
        engine::Debug::LogWarning("RateUsHandler: no star " + std::to_string(index) + "; stars are 0 to " +
                                  std::to_string(rateusStarGlows.size() - 1));
        return;
    }
    for (auto& glow : rateusStarGlows)
        if (glow) glow->SetActive(false);
    for (int i = index; i >= 0; --i)
        if (rateusStarGlows[i]) rateusStarGlows[i]->SetActive(true);

    // With x = 2 and y = 3, index 1 only lights stars, index 2 also shows the thank-you, and index
    // 3 or 4 goes on to open the link.
    if (float(index) < values.atStarToShowThanksDialogueAndLink.x) return;
    ShowThanks(values.thanksDialogeDisableDelay);
    if (float(index) < values.atStarToShowThanksDialogueAndLink.y) return;
    // Set before the link opens, so that a focus loss during the call is already recognised.
    hasOpened = true;
    OpenURL();
}

void RateUsHandler::OpenURL() { engine::Application::OpenURL(link); }

void RateUsHandler::ShowThanks(float seconds) {
    // A thank-you already in view is not restarted, so repeated taps neither replay the sound nor
    // lengthen the stay.
    if (!rateusThanksObj || rateusThanksObj->activeInHierarchy() || !thanksAudio) return;
    // Keeps the true volume: 0.8 becomes 0.4 once, and a second show before the restore neither
    // records 0.4 as the volume to give back nor lowers it to 0.2.
    if (!volumeLowered_) {
        volumeBefore_ = engine::AudioListener::volume();
        engine::AudioListener::SetVolume(volumeBefore_ * kVolumeWhileThanking);
        volumeLowered_ = true;
    }
    // Must play before the restoring routine starts: that routine waits only while the source is
    // playing and would otherwise give the volume back at once.
    thanksAudio->Play();
    if (isActiveAndEnabled()) StartRoutine(RestoreVolumeWhenDone(engine::Ref<RateUsHandler>(this)));
    rateusThanksObj->SetActive(true);
    if (rateusThanksObj->activeInHierarchy() && isActiveAndEnabled()) {
        // A show after returning from the store gets its own full time, not the rest of the first one's.
        StopRoutine(hideThanks_);
        hideThanks_ = StartRoutine(HideAfter(rateusThanksObj, seconds));
    }
}

void RateUsHandler::RestoreVolume() {
    if (!volumeLowered_) return;
    volumeLowered_ = false;
    engine::AudioListener::SetVolume(volumeBefore_);
}

engine::Routine RateUsHandler::RestoreVolumeWhenDone(engine::Ref<RateUsHandler> self) {
    auto playing = [self] { return self && self->thanksAudio && self->thanksAudio->isPlaying(); };
    co_await engine::Wait::While(playing);
    if (self) self->RestoreVolume();
}

engine::Routine RateUsHandler::HideAfter(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::Wait::Seconds(seconds);
    if (object) object->SetActive(false);
}

engine::Routine RateUsHandler::ThanksAgain(engine::Ref<RateUsHandler> self, float delay) {
    co_await engine::Wait::Seconds(delay);
    if (self) self->ShowThanks(self->values.thanksDialogeDisableDelay);
}

void RateUsHandler::OnApplicationFocus(bool focused) {
    if (!hasOpened) return;
    if (!focused) {
        // Hiding matters for the return too, since ShowThanks does nothing while the object is
        // visible. Stopping the sound lets the waiting routine restore the volume.
        if (rateusThanksObj) rateusThanksObj->SetActive(false);
        if (thanksAudio) thanksAudio->Stop();
        return;
    }
    hasOpened = false;
    if (isActiveAndEnabled()) StartRoutine(ThanksAgain(engine::Ref<RateUsHandler>(this), values.afterFocusDelay));
}

void RateUsHandler::OnDisable() {
    // Its routines stop with the object: the halved volume must not outlive the prompt.
    RestoreVolume();
}

void RateUsHandler::RegisterOperations() {
    const engine::Ref<RateUsHandler> self(this);
    engine::Operations::Register("RateUsHandler.RateUsStarButton", engine::Ref<engine::Object>(this), 1,
                                 [self](const engine::OperationArgs& args) {
                                     if (self) self->RateUsStarButton(engine::Operations::Int(args, 0));
                                 });
    engine::Operations::Register("RateUsHandler.OpenURL", engine::Ref<engine::Object>(this), 0, [self](const engine::OperationArgs&) {
        if (self) self->OpenURL();
    });
}
