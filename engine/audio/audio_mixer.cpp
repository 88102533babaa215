// Audio mixer: groups, exposed volume parameters, decibels to gain.
#include "engine/audio/audio_mixer.h"

#include <cmath>

#include "engine/log.h"

namespace engine {

// Sets group volumes by parameter name and turns them into the linear gain a sound is scaled by.
// SetFloat and GetFloat find the group through the exposed map and use its stored decibels.
// AudioMixerGroup::gain() converts that level and its parents' anew on each call, so a change
// counts from the next call on.
float DecibelsToGain(float db) {
    // Written as a negated test so that NaN, which fails every comparison, also gives 0.
    if (!(db > AudioMixer::kSilenceDb)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float AudioMixerGroup::gain() const {
    float g = DecibelsToGain(volumeDb_);
    // Decibels add where factors multiply: two levels of -20 dB give 0.1 × 0.1 = 0.01. A silent
    // group ends the walk early.
    for (const AudioMixerGroup* p = parent_.get(); p && g > 0; p = p->parent_.get()) g *= DecibelsToGain(p->volumeDb_);
    return g;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) { return std::make_shared<AudioMixer>(std::move(name)); }

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    master_ = std::make_shared<AudioMixerGroup>("Master", nullptr);
    groups_.push_back(master_);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::shared_ptr<AudioMixerGroup>& parent) {
    // For a known name `parent` is ignored; the group stays where it was.
    if (auto existing = FindGroup(name)) return existing;
    auto group = std::make_shared<AudioMixerGroup>(name, parent ? parent : master_);
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g;
    return nullptr;
}

void AudioMixer::ExposeVolume(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group) {
    if (group) exposed_[parameter] = group;
}

bool AudioMixer::SetFloat(const std::string& parameter, float db) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    if (std::isnan(db) || db == INFINITY) {
        Debug::LogError("AudioMixer '" + name_ + "': refused " + std::to_string(db) + " dB for \"" + parameter + "\"");
        return false;
    }
    // -infinity passes the check above and ends up at the floor here.
    it->second->volumeDb_ = db < kSilenceDb ? kSilenceDb : db;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& db) const {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    db = it->second->volumeDb_;
    return true;
}

}  // namespace engine
