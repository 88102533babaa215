// The audio list: every shown audio source of the loaded scenes and what it sounds like this
// frame, built on demand for a sound layer (as the draw list is for a renderer).
#pragma once

#include <span>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ref.h"

namespace engine {

struct AudioItem {
    Ref<AudioSource> source;  // the same source frame after frame; absent once destroyed
    std::string_view clip;    // the clip's name, empty without a clip
    float length = 0;         // seconds of the clip
    bool playing = false;
    bool loop = false;
    float time = 0;           // seconds into the clip: 0 once stopped, kept while paused
    float pitch = 1.0f;
    float gain = 0;           // AudioSource::effectiveGain(): volume, mixer groups, listener
    std::span<const AudioSource::OneShot> oneShots;  // still sounding, oldest first
    int oneShotsPlayed = 0;   // one-shots ever started by the source
};

// Views (`clip`, `oneShots`) point into the sources and are valid until the engine runs again.
struct AudioList {
    std::vector<AudioItem> sources;  // scene order, the persistent set last

    // Derived while building, never read by a sound layer: which component types are sources.
    struct Scratch {
        std::unordered_map<std::type_index, bool> isSource;
    } scratch;
};

// Fills `out` with the enabled sources on shown objects, playing or not (a silent source still
// tells the layer its gain), reusing its storage. Nothing is built unless a sound layer calls
// this, so headless runs pay nothing.
void BuildAudioList(AudioList& out);

}  // namespace engine
