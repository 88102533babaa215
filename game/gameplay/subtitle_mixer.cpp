// Subtitle cross-fades: the text switches where the incoming clip's weight passes one half.
#include "game/gameplay/subtitle_mixer.h"

#include <algorithm>

#include "engine/ui/text.h"

// Rebuilds the label from nothing each frame, so when no clip weighs above one half it ends up
// blank and transparent instead of keeping its last subtitle.
void SubtitleMixer::ProcessFrame(const engine::Ref<engine::Object>& binding, std::span<const engine::ClipInput> inputs) const {
    engine::Text* label = dynamic_cast<engine::Text*>(binding.get());
    if (!label) return;
    std::string text;
    engine::Color color{0, 0, 0, 0};
    for (size_t i = 0; i < inputs.size(); ++i) {
        const engine::ClipInput& input = inputs[i];
        const float w = input.weight;
        // The negated comparison also skips a NaN weight.
        if (i >= playables_.size() || !input.playing || !(w > 0.0f)) continue;
        const SubtitleDataPlayable& b = playables_[i];
        if (w > 0.5f) {
            text = b.text;
            color.r = b.color.r;
            color.g = b.color.g;
            color.b = b.color.b;
        }
        // Weight 0.75 with clip alpha 1 adds 2 * 0.25 = 0.5; the max keeps weights below one half
        // from subtracting alpha.
        color.a += 2.0f * (std::max(w, 0.5f) - 0.5f) * b.color.a;
    }
    label->text = text;
    label->color = color;
}
