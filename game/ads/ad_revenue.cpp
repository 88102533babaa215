// Ad revenue reporting: the analytics "ad_impression" event and the attribution impression record.
#include "game/ads/ad_revenue.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/application.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "game/services/firebase_analytics_handler.h"
#include "sdk/firebase/analytics/firebase_analytics.h"

namespace AdRevenue {
namespace {

// Tested again for each paid impression. While the handler object is absent, or present but not
// yet initialised, the analytics event is skipped rather than queued; the attribution record does
// not depend on this answer.
bool AnalyticsReady() {
    return FirebaseAnalyticsHandler::Instance && FirebaseAnalyticsHandler::Instance->isInitialized;
}

}  // namespace

// Tries 1 to 17 significant digits and keeps the first text that parses back to the same double;
// 17 are enough for any finite one. For 1.5, one digit gives "2", which fails, and two give "1.5".
// The %g form may use an exponent, so 1500 comes out as "1.5e+03". NaN never equals itself, so it
// runs through every pass and returns the last text.
std::string FormatNumber(double value) {
    char text[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

// Leaves mediation_platform unset, unlike the MAX record, which is why the log line in
// ReportAdmobPaid reads it with value_or.
sdk::attribution::ImpressionData AdmobImpression(const sdk::gma::AdValue& value, const std::string& adUnitId, int typeCode) {
    sdk::attribution::ImpressionData record;
    record.ad_platform = "ADMOB";
    record.ad_id = adUnitId;
    record.ad_type = typeCode;
    // Single precision, as the attribution SDK's own AdMob bridge computes it.
    const float revenue = float(value.value) / 1000000.0f;
    // The SDK value is in millionths of a currency unit, and eCPM is revenue per thousand
    // impressions. A value of 2500 gives 0.0025 of revenue and an eCPM of about 2.5. The product
    // is rounded to float before it is widened, so doing this in double would change the last
    // digits.
    record.ad_ecpm = double(revenue * 1000.0f);
    record.currency_type = "USD";
    record.is_rendered = true;
    record.customProperties = {{"precision", sdk::gma::ToString(value.precision)},
                               {"country", engine::Application::systemLanguage}};
    return record;
}

sdk::attribution::ImpressionData MaxImpression(const sdk::max::AdInfo& info, int typeCode) {
    sdk::attribution::ImpressionData record;
    record.ad_platform = info.networkName;
    record.mediation_platform = "max";
    record.ad_id = info.adUnitIdentifier;
    record.ad_type = typeCode;
    // MAX gives revenue in whole currency units, so there is no division by a million: 0.0025
    // becomes about 2.5. Here the product is taken in double and then narrowed to float, the
    // reverse of the AdMob order.
    record.ad_ecpm = double(float(info.revenue * 1000.0));
    record.currency_type = "USD";
    record.is_rendered = true;
    record.customProperties = {{"placement", info.placement}, {"country", engine::Application::systemLanguage}};
    return record;
}

void ReportAdmobPaid(const std::optional<sdk::gma::AdValue>& value, const std::string& adUnitId,
                     const std::string& format, int typeCode) {
    // Without a value there is no revenue to report, so neither analytics nor attribution hears of
    // the impression.
    if (!value) {
        engine::Debug::Log("AdValue is null in OnAdPaid callback.");
        return;
    }
    if (AnalyticsReady()) {
        using sdk::firebase::FirebaseAnalytics;
        FirebaseAnalytics::LogEvent("ad_impression");
        FirebaseAnalytics::LogEvent("ad_impression", {{"ad_platform", "AdMob"},
                                                      {"ad_source", "AdMob"},
                                                      {"ad_unit_name", adUnitId},
                                                      {"ad_format", format},
                                                      {"value", double(value->value) / 1000000.0},
                                                      {"currency", "USD"}});
    }
    // This check comes after the analytics block, so an impression without a unit id still counts
    // in analytics and only its attribution record is dropped.
    if (adUnitId.empty()) {
        engine::Debug::LogError("[Attribution/AdMob] Ad unit id is empty; impression not tracked.");
        return;
    }
    // The posted step runs after this call has returned, when the caller's value may be gone, so
    // it captures its own copies of the value, id and type code.
    const sdk::gma::AdValue paid = *value;
    engine::Dispatcher::Post([paid, adUnitId, typeCode] {
        try {
            const sdk::attribution::ImpressionData record = AdmobImpression(paid, adUnitId, typeCode);
            engine::Debug::Log("[Attribution/AdMob] Unit=" + record.ad_id + ", " + "Type=" + std::to_string(record.ad_type) +
                               ", " + "eCPM=" + FormatNumber(record.ad_ecpm) + ", " + "Mediation=" +
                               record.mediation_platform.value_or(""));
            sdk::attribution::Attribution::TrackAdImpression(record);
        } catch (const std::exception& e) {
            // Caught inside the posted step so that a failure while building, logging or tracking
            // the record does not escape into the dispatcher.
            engine::Debug::LogError(std::string("[Attribution/AdMob] Failed to track the impression: ") + e.what());
        }
    });
}

void ReportMaxPaid(const sdk::max::AdInfo& info, int typeCode) {
    if (AnalyticsReady()) {
        sdk::firebase::FirebaseAnalytics::LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                                                     {"ad_source", info.networkName},
                                                                     {"ad_unit_name", info.adUnitIdentifier},
                                                                     {"ad_format", info.adFormat},
                                                                     {"value", info.revenue},
                                                                     {"currency", "USD"}});
    }
    // Captures the whole info by value, since the reference passed in need not outlive this call.
    // The country field is read when the record is built, not when the impression was paid.
    engine::Dispatcher::Post([info, typeCode] {
        try {
            const sdk::attribution::ImpressionData record = MaxImpression(info, typeCode);
            engine::Debug::Log("[SendImpressionData] Platform=" + record.ad_platform + ", AdID=" + record.ad_id +
                               ", AdType=" + std::to_string(record.ad_type) + ", Revenue=" + FormatNumber(record.ad_ecpm) +
                               ", Currency=" + record.currency_type);
            sdk::attribution::Attribution::TrackAdImpression(record);
        } catch (...) {
            // Reporting never affects showing; a failed record is dropped.
        }
    });
}

}  // namespace AdRevenue
