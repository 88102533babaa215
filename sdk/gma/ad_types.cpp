// Google Mobile Ads value types: size presets, text forms of errors, values and positions.
#include "sdk/gma/ad_types.h"

#include <algorithm>
#include <cmath>

#include "sdk/gma/simulation.h"

namespace sdk::gma {

// Holds the fixed banner sizes, works out the adaptive one, and turns sizes, positions,
// precisions, response info and errors into text. No function here changes shared state; the
// adaptive size reads the simulated screen width from Simulation::settings.
const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};
const AdSize AdSize::IABBanner{468, 60};
const AdSize AdSize::Leaderboard{728, 90};

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // Zero and negative widths count as full width too.
    if (width == FullWidth || width <= 0) width = Simulation::settings.screenWidthDp;
    // 320 dp gives 48, raised to 50; 400 gives 60; 732 gives 110, cut to 90.
    int height = std::clamp(int(std::lround(width * 0.15)), 50, 90);
    return AdSize(width, height, Type::AnchoredAdaptive);
}

std::string AdSize::ToString() const {
    std::string size = std::to_string(width_) + "x" + std::to_string(height_);
    return type_ == Type::AnchoredAdaptive ? "adaptive " + size : size;
}

std::string ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    // Reached only by a number cast to the enum that matches no enumerator.
    return "Unknown";
}

std::string ToString(AdValue::PrecisionType precision) {
    switch (precision) {
        case AdValue::PrecisionType::Unknown: return "Unknown";
        case AdValue::PrecisionType::Estimated: return "Estimated";
        case AdValue::PrecisionType::PublisherProvided: return "PublisherProvided";
        case AdValue::PrecisionType::Precise: return "Precise";
    }
    return "Unknown";
}

std::string ResponseInfo::ToString() const {
    // An empty field is printed as the word null.
    return "{ Response ID: " + (responseId_.empty() ? std::string("null") : responseId_) +
           ", Mediation Adapter Class Name: " + (adapterClassName_.empty() ? std::string("null") : adapterClassName_) + " }";
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code_) + ", Message: " + message_ + ", Domain: " + domain_;
}

// The AdError:: qualifier is needed: a plain ToString() would call this override again without
// end.
std::string LoadAdError::ToString() const { return AdError::ToString() + ", Response Info: " + responseInfo_.ToString(); }

}  // namespace sdk::gma
