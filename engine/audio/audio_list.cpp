// Builds the audio list from one walk of the shown objects' enabled components.
#include "engine/audio/audio_list.h"

#include <typeinfo>

#include "engine/game_object.h"
#include "engine/world.h"

namespace engine {

namespace {

void add(AudioList& out, AudioSource& source) {
    AudioItem& item = out.sources.emplace_back();
    item.source = &source;
    if (source.clip) {
        item.clip = source.clip->name;
        item.length = source.clip->length;
    }
    item.playing = source.isPlaying();
    item.loop = source.loop;
    item.time = source.time;
    item.pitch = source.pitch;
    item.gain = source.effectiveGain();
    item.oneShots = source.oneShots();
    item.oneShotsPlayed = source.oneShotsPlayed();
}

}  // namespace

void BuildAudioList(AudioList& out) {
    out.sources.clear();
    if (!World::Exists()) return;
    auto& isSource = out.scratch.isSource;
    // One walk of the objects and no copies of them: nothing here changes the scenes.
    World::Get().ForEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (const auto& owned : g.components()) {
            Component& c = *owned;
            if (!c.alive() || !c.enabled()) continue;
            auto [it, added] = isSource.try_emplace(std::type_index(typeid(c)), false);
            if (added) it->second = dynamic_cast<AudioSource*>(&c) != nullptr;
            if (it->second) add(out, static_cast<AudioSource&>(c));
        }
    });
}

}  // namespace engine
