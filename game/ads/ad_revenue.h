// Ad revenue reporting: every paid impression goes to analytics ("ad_impression") and attribution.
#pragma once

#include <optional>
#include <string>

#include "sdk/attribution/attribution.h"
#include "sdk/gma/ad_types.h"
#include "sdk/max/max_sdk.h"

// Impression type codes of the attribution record.
namespace AdTypeCode {
inline constexpr int Rewarded = 1;  // the AdMob rewarded interstitial too
inline constexpr int AppOpen = 2;
inline constexpr int Interstitial = 3;
inline constexpr int Banner = 5;
inline constexpr int MediumRectangle = 6;  // MAX only
}  // namespace AdTypeCode

namespace AdRevenue {

// The records as they are handed to the attribution SDK (also what the tests compare).
sdk::attribution::ImpressionData AdmobImpression(const sdk::gma::AdValue& value, const std::string& adUnitId, int typeCode);
sdk::attribution::ImpressionData MaxImpression(const sdk::max::AdInfo& info, int typeCode);

// AdMob paid handler: analytics events now (when the analytics handler is initialised), the
// attribution record in the next frame. `format` is "Banner", "Interstitial Ad", ...
void ReportAdmobPaid(const std::optional<sdk::gma::AdValue>& value, const std::string& adUnitId,
                     const std::string& format, int typeCode);

// MAX paid handler for one slot: the analytics event now, the attribution record in the next frame.
void ReportMaxPaid(const sdk::max::AdInfo& info, int typeCode);

// A number as a log line shows it: the shortest text that reads back as the same value ("1.5").
std::string FormatNumber(double value);

}  // namespace AdRevenue
