// The mixer parameters the settings panel sets, until the engine's audio mixer is connected here.
#pragma once

#include <map>
#include <optional>
#include <string>

// Named exposed parameters, in decibels.
class MenuAudioMixer {
public:
    virtual ~MenuAudioMixer() = default;
    // Returns false when the mixer has no parameter of that name.
    virtual bool SetFloat(const std::string& name, float decibels) {
        values_[name] = decibels;
        return true;
    }
    std::optional<float> GetFloat(const std::string& name) const {
        auto it = values_.find(name);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, float> values_;
};
