// Audio mixer: groups that audio sources play through, with volumes in decibels set through named
// exposed parameters ("BG_Vol", "SFX_Vol").
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioMixer;

// A group's level is its own volume and that of every group above it. Shared by the sources that
// play through it; it keeps its parent alive, so a source's gain never reaches a freed group.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent) : name_(std::move(name)), parent_(std::move(parent)) {}

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
    // This group's own volume, decibels; 0 leaves the sound as it is.
    float volumeDb() const { return volumeDb_; }
    // Linear factor of this group and all above it: 10^(dB / 20) each, 0 at kSilenceDb or below.
    float gain() const;

private:
    friend class AudioMixer;
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float volumeDb_ = 0;
};

class AudioMixer {
public:
    // At or below this level (decibels) a group is silent.
    static constexpr float kSilenceDb = -80.0f;

    // A mixer with its root group "Master".
    static std::shared_ptr<AudioMixer> Create(std::string name);
    explicit AudioMixer(std::string name);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& master() const { return master_; }
    // A group under `parent` (Master when null). A name used twice gives the group made first.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    // The group with this name, or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    // Makes `parameter` set the volume of `group` (a group of this mixer).
    void ExposeVolume(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group);

    // Sets an exposed parameter, decibels. False for a parameter that is not exposed, and for NaN
    // or +infinity (one error line; the level stays). Levels below kSilenceDb, -infinity too (what
    // 20·log10 of a slider at 0 gives), are silence and stored as kSilenceDb.
    bool SetFloat(const std::string& parameter, float db);
    // False for a parameter that is not exposed (`db` untouched).
    bool GetFloat(const std::string& parameter, float& db) const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> master_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;  // Master first
    std::unordered_map<std::string, std::shared_ptr<AudioMixerGroup>> exposed_;
};

// 10^(dB / 20), 0 at AudioMixer::kSilenceDb or below.
float DecibelsToGain(float db);

}  // namespace engine
