// A typewriter effect: the text on the same object appears one letter at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/routine.h"

class AutoTypeText : public engine::Component {
public:
    float letterPause = 0.2f;                 // game seconds between letters
    std::shared_ptr<engine::AudioClip> sound;  // played once per letter while "Music" is 0
    std::string word;                         // the text to type, taken from the text when enabled
    bool music = true;                        // false leaves the text empty (only the callback runs)
    std::function<void()> OnTypingComplete;   // may be unset; a second after the last letter

    // Takes the text's string as `word`, empties the text and starts typing.
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine TypeText();
};
