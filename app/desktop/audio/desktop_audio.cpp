// DesktopAudio: the shown audio sources mapped onto SDL_mixer channels once a frame, plus the
// horn and the engine hum of the trucks.
#include "app/desktop/audio/desktop_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/desktop/audio/sound_synth.h"
#include "engine/audio/audio_list.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/signal.h"
#include "engine/world.h"
#include "packages/vehicle/vehicle_controller.h"

namespace desktop {

namespace {

constexpr int kRate = 44100;       // frames per second of every made-up sound and of the device
constexpr int kChannels = 32;      // voices at once: far more than a level ever sounds together
constexpr int kHumChannel = 0;     // reserved: never handed out for a clip
constexpr int kDeviceFrames = 1024;  // about 23 ms a buffer: short enough for a click to feel at once
constexpr int kTruckSearchEvery = 30;  // frames between looks for trucks (their horns and hum)
constexpr const char* kEffectsGroup = "SFX";  // the game's effects group: the horn and hum follow it

int channelVolume(float gain) { return std::clamp(int(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

void humEffect(int, void* stream, int bytes, void* hum) {
    static_cast<EngineHum*>(hum)->Fill(static_cast<std::int16_t*>(stream), bytes / 4);
}

}  // namespace

struct DesktopAudio::Impl {
    struct Sound {
        SynthSound synth;
        Mix_Chunk* chunk = nullptr;
    };
    // A channel started by this layer; the channel may since have been handed to another sound.
    struct Voice {
        int channel = -1;
        std::uint64_t id = 0;
    };
    struct Tracked {
        engine::Ref<engine::AudioSource> source;
        std::string clip;  // of the main voice
        Voice main;
        bool active = false;  // the main voice was started for the source's current play
        bool paused = false;  // the source paused mid-clip: the channel waits where it was
        float lastTime = 0;   // seconds: a jump back is the clip played again (or looped round)
        int oneShotsSeen = 0;
        std::vector<Voice> shots;
        std::uint64_t seenFrame = 0;
    };
    struct Truck {
        engine::Ref<packages::VehicleController> truck;
        engine::Connection horn;
    };

    using Made = std::vector<std::pair<std::string, SynthSound>>;
    // The sounds being made on a thread of their own, so the window's first frame does not wait
    // for them; until they are there the sources start nothing (and start once they are).
    std::future<Made> making;
    bool ready = false;
    std::unordered_map<std::string, Sound> sounds;  // by clip name
    std::unordered_set<std::string> unknownNames;    // logged once each
    std::vector<std::uint64_t> owner = std::vector<std::uint64_t>(kChannels, 0);
    std::uint64_t nextVoice = 1;
    std::uint64_t frame = 0;
    std::unordered_map<const engine::AudioSource*, Tracked> tracked;
    engine::AudioList list;
    std::vector<Truck> trucks;
    int framesSinceTruckSearch = kTruckSearchEvery;
    bool hornAsked = false;  // a truck's horn went down since the last update
    EngineHum hum{kRate};
    std::vector<std::int16_t> silence = std::vector<std::int16_t>(2 * 4096, 0);
    Mix_Chunk* humCarrier = nullptr;  // silence the hum is written over

    ~Impl() {
        if (making.valid()) making.wait();
        Mix_HaltChannel(-1);
        Mix_UnregisterAllEffects(kHumChannel);
        Mix_CloseAudio();  // the audio thread is gone from here on
        for (auto& [name, s] : sounds) Mix_FreeChunk(s.chunk);
        if (humCarrier) Mix_FreeChunk(humCarrier);
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static Mix_Chunk* chunkOf(std::vector<std::int16_t>& samples) {
        return Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()), Uint32(samples.size() * sizeof(std::int16_t)));
    }

    Sound& add(const std::string& name) {
        Sound& s = sounds[name];
        s.synth = Synthesize(name, kRate);
        s.chunk = chunkOf(s.synth.samples);
        return s;
    }

    Sound& sound(std::string_view clip) {
        std::string name(clip);
        if (auto it = sounds.find(name); it != sounds.end()) return it->second;
        if (unknownNames.insert(name).second)
            engine::Debug::LogWarning("sound: no sound is made for the clip \"" + name + "\"; a soft blip plays instead");
        return add(name);
    }

    bool live(const Voice& v) const { return v.channel >= 0 && owner[std::size_t(v.channel)] == v.id && Mix_Playing(v.channel); }

    void halt(Voice& v) {
        if (v.channel >= 0 && owner[std::size_t(v.channel)] == v.id) {
            Mix_HaltChannel(v.channel);
            owner[std::size_t(v.channel)] = 0;
        }
        v = {};
    }

    Voice play(const Sound& s, float gain, int loops) {
        if (!s.chunk) return {};
        // The level is set before the channel starts: a channel last used by a loud sound never
        // blurts a buffer of this one at that level.
        int channel = -1;
        for (int c = kHumChannel + 1; c < kChannels && channel < 0; ++c)
            if (!Mix_Playing(c)) channel = c;
        if (channel < 0) return {};  // every voice busy: this one is skipped
        Mix_Volume(channel, channelVolume(gain));
        if (Mix_PlayChannel(channel, s.chunk, loops) != channel) return {};
        Voice v{channel, nextVoice++};
        owner[std::size_t(channel)] = v.id;
        return v;
    }

    void updateMain(Tracked& t, const engine::AudioItem& item, bool& hornStarted) {
        if (!item.playing || item.clip.empty()) {
            if (t.active) {
                // Paused mid-clip: the channel waits there. Stopped (back to 0): it ends.
                if (item.time > 0 && live(t.main)) {
                    Mix_Pause(t.main.channel);
                    t.paused = true;
                } else {
                    halt(t.main);
                }
                t.active = false;
            }
            t.lastTime = item.time;
            return;
        }
        const Sound& s = sound(item.clip);
        bool start = !t.active || t.clip != item.clip;
        if (t.paused && t.clip == item.clip && item.time >= t.lastTime && live(t.main)) {
            Mix_Resume(t.main.channel);  // un-paused where it was
            start = false;
        } else if (t.active && !start && item.time + 1e-4f < t.lastTime && !s.synth.bed) {
            // Played again over itself, or a looping clip came round: the sound starts over, so a
            // looping countdown beep keeps the clip's rhythm. A bed repeats by itself.
            start = true;
        }
        if (start) {
            halt(t.main);
            t.main = play(s, item.gain, s.synth.bed ? -1 : 0);
            t.clip = std::string(item.clip);
            if (item.clip == "horn") hornStarted = true;
        } else if (live(t.main)) {
            Mix_Volume(t.main.channel, channelVolume(item.gain));
        }
        t.active = true;
        t.paused = false;
        t.lastTime = item.time;
    }

    void updateShots(Tracked& t, const engine::AudioItem& item, bool& hornStarted) {
        const int fresh = item.oneShotsPlayed - t.oneShotsSeen;
        t.oneShotsSeen = item.oneShotsPlayed;
        if (item.oneShots.empty()) {
            // Ended by Stop(), or done by the clip's length.
            for (Voice& v : t.shots) halt(v);
            t.shots.clear();
        }
        std::erase_if(t.shots, [&](const Voice& v) { return !live(v); });
        const auto count = int(item.oneShots.size());
        for (int k = std::max(0, count - fresh); k < count; ++k) {
            const engine::AudioSource::OneShot& shot = item.oneShots[std::size_t(k)];
            if (!shot.clip) continue;
            t.shots.push_back(play(sound(shot.clip->name), item.gain * std::clamp(shot.volumeScale, 0.0f, 1.0f), 0));
            if (shot.clip->name == "horn") hornStarted = true;
        }
    }

    static bool throughEffects(const engine::AudioSource& source) {
        for (const engine::AudioMixerGroup* g = source.outputAudioMixerGroup.get(); g; g = g->parent().get())
            if (g->name() == kEffectsGroup) return true;
        return false;
    }

    void findTrucks() {
        std::erase_if(trucks, [](const Truck& t) { return !t.truck; });
        if (++framesSinceTruckSearch < kTruckSearchEvery || !engine::World::Exists()) return;
        framesSinceTruckSearch = 0;
        engine::World::Get().ForEachObject([&](engine::GameObject& g) {
            for (packages::VehicleController* truck : g.GetComponents<packages::VehicleController>()) {
                if (std::any_of(trucks.begin(), trucks.end(), [&](const Truck& t) { return t.truck.get() == truck; })) continue;
                Truck& t = trucks.emplace_back();
                t.truck = truck;
                t.horn = truck->onHorn.Connect([this] { hornAsked = true; });
            }
        });
    }

    void adopt(Made made) {
        for (auto& [name, synth] : made) {
            Sound& s = sounds[name];
            s.synth = std::move(synth);
            s.chunk = chunkOf(s.synth.samples);
        }
        ready = true;
    }

    void waitUntilReady() {
        if (making.valid()) adopt(making.get());
    }

    void update() {
        if (!ready) {
            if (making.valid() && making.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                adopt(making.get());
            else
                return;
        }
        ++frame;
        engine::BuildAudioList(list);
        bool hornStarted = false;
        float hornGain = -1, effectsGain = -1;
        for (const engine::AudioItem& item : list.sources) {
            engine::AudioSource* source = item.source.get();
            if (!source) continue;
            auto [it, added] = tracked.try_emplace(source);
            Tracked& t = it->second;
            if (added) {
                t.source = item.source;
                // One-shots already sounding when the source is first seen still play.
                t.oneShotsSeen = item.oneShotsPlayed - int(item.oneShots.size());
            }
            t.seenFrame = frame;
            if (item.clip == "horn") hornGain = item.gain;
            if (effectsGain < 0 && throughEffects(*source))
                effectsGain = (source->outputAudioMixerGroup->gain()) * engine::AudioListener::volume();
            updateMain(t, item, hornStarted);
            updateShots(t, item, hornStarted);
        }
        // Hidden or destroyed sources fall silent.
        for (auto it = tracked.begin(); it != tracked.end();) {
            Tracked& t = it->second;
            if (t.seenFrame != frame) {
                halt(t.main);
                for (Voice& v : t.shots) halt(v);
                t.shots.clear();
                t.active = t.paused = false;
                if (!t.source) {
                    it = tracked.erase(it);
                    continue;
                }
            }
            ++it;
        }
        if (effectsGain < 0) effectsGain = engine::AudioListener::volume();

        findTrucks();
        // A horn a truck sounded (a key, the pad) that no horn source played this frame.
        if (hornAsked && !hornStarted) play(sound("horn"), hornGain >= 0 ? hornGain : effectsGain, 0);
        hornAsked = false;
        // The hum of the truck being driven: of the running engines, the fastest truck's.
        const packages::VehicleController* running = nullptr;
        for (const Truck& t : trucks)
            if (t.truck && t.truck->isActiveAndEnabled() && t.truck->engineRunning() &&
                (!running || std::abs(t.truck->speed()) > std::abs(running->speed())))
                running = t.truck.get();
        if (running)
            hum.Set(running->speed(), running->input().throttle, effectsGain);
        else
            hum.Set(0, 0, 0);
    }

    int playing() const {
        int n = 0;
        for (int c = 0; c < kChannels; ++c)
            if (c != kHumChannel && Mix_Playing(c) && !Mix_Paused(c)) ++n;
        return n;
    }
};

std::unique_ptr<DesktopAudio> DesktopAudio::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio device (") + SDL_GetError() + ")";
        return nullptr;
    }
    // No format changes allowed: SDL converts for the device, so the made-up samples fit as they are.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kDeviceFrames, nullptr, 0) != 0) {
        error = std::string("no audio device could be opened (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kHumChannel + 1);
    impl->making = std::async(std::launch::async, [] {
        Impl::Made made;
        for (std::string_view name : SoundNames()) made.emplace_back(std::string(name), Synthesize(name, kRate));
        return made;
    });
    impl->humCarrier = Impl::chunkOf(impl->silence);
    if (impl->humCarrier && Mix_RegisterEffect(kHumChannel, humEffect, nullptr, &impl->hum) != 0)
        Mix_PlayChannel(kHumChannel, impl->humCarrier, -1);
    return std::unique_ptr<DesktopAudio>(new DesktopAudio(std::move(impl)));
}

DesktopAudio::DesktopAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopAudio::~DesktopAudio() = default;

void DesktopAudio::Update() { impl_->update(); }

int DesktopAudio::playingChannels() const { return impl_->playing(); }

void DesktopAudio::WaitUntilReady() { impl_->waitUntilReady(); }

}  // namespace desktop
