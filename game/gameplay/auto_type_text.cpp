// Types the word letter by letter in game time, with a letter sound unless music is switched off.
#include "game/gameplay/auto_type_text.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "game/core/pref_keys.h"

namespace {
// Bytes of the UTF-8 sequence that starts with `lead`, so a letter is never cut in half.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

void AutoTypeText::OnEnable() {
    engine::Text* label = GetComponent<engine::Text>();
    if (!label) return;
    word = label->text;
    label->text = "";
    StartRoutine(TypeText());
}

void AutoTypeText::OnDisable() {
    if (engine::Text* label = GetComponent<engine::Text>()) label->text = "";
}

engine::Routine AutoTypeText::TypeText() {
    // Stopped with its object, so `this` outlives every step.
    if (music) {
        for (size_t i = 0; i < word.size();) {
            const size_t length = std::min(SequenceLength(static_cast<unsigned char>(word[i])), word.size() - i);
            if (engine::Text* label = GetComponent<engine::Text>()) label->text.append(word, i, length);
            i += length;
            if (engine::Prefs().readInt(PrefKeys::Music, 0) == 0 && sound)
                if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(sound);
            co_await engine::Wait::Seconds(letterPause);
        }
    }
    co_await engine::Wait::Seconds(1.0);
    if (OnTypingComplete) OnTypingComplete();
}
