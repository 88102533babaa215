// Google Mobile Ads value types: sizes, positions, requests, paid values, rewards and errors.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sdk::gma {

// Where a banner view sits on the screen.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
std::string ToString(AdPosition position);

// A banner size in density-independent pixels (dp).
class AdSize {
public:
    enum class Type { Standard, AnchoredAdaptive };
    // Pass as the width of the adaptive size to mean the full width of the screen.
    static constexpr int FullWidth = -1;

    AdSize(int width, int height, Type type = Type::Standard) : width_(width), height_(height), type_(type) {}

    // The presets: 320x50, 300x250, 468x60, 728x90 dp.
    static const AdSize Banner;
    static const AdSize MediumRectangle;
    static const AdSize IABBanner;
    static const AdSize Leaderboard;

    // The anchored adaptive size for the current orientation at `width` dp (FullWidth: the
    // simulated screen width): height about 15% of the width, kept between 50 and 90 dp.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Type AdType() const { return type_; }
    std::string ToString() const;  // "320x50", "adaptive 732x90"
    bool operator==(const AdSize&) const = default;

private:
    int width_;
    int height_;
    Type type_;
};

// An ad request. The game sends it empty except for its extras ("collapsible" = "top"/"bottom").
struct AdRequest {
    std::map<std::string, std::string> extras;
    std::vector<std::string> keywords;
};

// What an impression earned.
struct AdValue {
    enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    PrecisionType precision = PrecisionType::Unknown;
    int64_t value = 0;           // micros of the currency: 1,500 = 0.0015 units
    std::string currencyCode = "USD";
};
std::string ToString(AdValue::PrecisionType precision);  // "Estimated"

// A reward of a rewarded ad ("coins", 1).
struct Reward {
    std::string type;
    double amount = 0.0;
};

// Who served a load, in text form for logs.
class ResponseInfo {
public:
    ResponseInfo() = default;
    ResponseInfo(std::string responseId, std::string adapterClassName)
        : responseId_(std::move(responseId)), adapterClassName_(std::move(adapterClassName)) {}
    const std::string& GetResponseId() const { return responseId_; }
    const std::string& GetMediationAdapterClassName() const { return adapterClassName_; }
    std::string ToString() const;

private:
    std::string responseId_;
    std::string adapterClassName_;
};

// Error codes of the simulated service (the real SDK's numbers).
namespace ErrorCode {
inline constexpr int InternalError = 0;
inline constexpr int InvalidRequest = 1;
inline constexpr int NetworkError = 2;
inline constexpr int NoFill = 3;
inline constexpr int AdAlreadyUsed = 4;   // show: the ad was shown before
inline constexpr int AppNotForeground = 5;
inline constexpr int AdNotReady = 6;      // show: destroyed or never loaded
inline constexpr int AnotherAdShowing = 7;
}  // namespace ErrorCode

// A failure to show (or the base of a failure to load).
class AdError {
public:
    AdError() = default;
    AdError(int code, std::string message, std::string domain = "com.google.android.gms.ads")
        : code_(code), message_(std::move(message)), domain_(std::move(domain)) {}
    virtual ~AdError() = default;

    int GetCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    const std::string& GetDomain() const { return domain_; }
    // One line: "Code: 3, Message: No fill., Domain: com.google.android.gms.ads".
    virtual std::string ToString() const;

private:
    int code_ = ErrorCode::InternalError;
    std::string message_;
    std::string domain_;
};

// A failure to load, with the response info of the failed request.
class LoadAdError : public AdError {
public:
    LoadAdError() = default;
    LoadAdError(int code, std::string message, ResponseInfo responseInfo)
        : AdError(code, std::move(message)), responseInfo_(std::move(responseInfo)) {}
    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }
    // The AdError line plus ", Response Info: " and the response info's text.
    std::string ToString() const override;

private:
    ResponseInfo responseInfo_;
};

}  // namespace sdk::gma
