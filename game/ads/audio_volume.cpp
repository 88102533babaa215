// The global listener volume that the loading countdown mutes.
#include "game/ads/audio_volume.h"

#include <algorithm>

namespace {
// Until the engine offers an audio listener, the ad layer keeps the volume it asked for here.
float listenerVolume = 1.0f;
}  // namespace

void SetListenerVolume(float volume) { listenerVolume = std::clamp(volume, 0.0f, 1.0f); }
float ListenerVolume() { return listenerVolume; }
