// The global listener volume that the loading countdown mutes, 0..1.
#pragma once

// Sets the volume of everything the game plays (the global audio listener), clamped to 0..1.
void SetListenerVolume(float volume);
float ListenerVolume();
