// The host bridge's functions with what each must ask of the host and write
// to the debug log, shared by every host the bridge is tested against.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/AdCall_Jni.h"

/// A bridge function that returns nothing.
struct VoidBridgeCase {
    const char* function;  // for the test's name
    void (*call)();
    const char* host_method;  // called with signature "()V"
    const char* log_line;     // written first, or null
};

inline void PrintTo(const VoidBridgeCase& c, std::ostream* out) {
    *out << c.function;
}

inline const VoidBridgeCase void_bridge_cases[] = {
    {"showFullScreenAd", &AdCall_Jni::showFullScreenAd, "showInterstitial",
     "show admob interstitial"},
    {"showSmallBanner", &AdCall_Jni::showSmallBanner, "bannerEnabled", nullptr},
    {"showChartboostSmallInterstitial", &AdCall_Jni::showChartboostSmallInterstitial,
     "showChartboostInterstitial", nullptr},
    {"showChartBoostRewardVideo", &AdCall_Jni::showChartBoostRewardVideo,
     "showChartBoostRewardVideo", nullptr},
    {"showAppLovinInterstitial", &AdCall_Jni::showAppLovinInterstitial, "showAppLovinInterstitial",
     " show applovin interstitial "},
    {"BackButtonClicked", &AdCall_Jni::BackButtonClicked, "BackButtonClicked", nullptr},
};

/// The lines a void bridge function writes before it looks its method up.
inline std::vector<std::string> leading_lines(const VoidBridgeCase& c) {
    return c.log_line != nullptr ? std::vector<std::string>{c.log_line}
                                 : std::vector<std::string>{};
}

/// Test names: the bridge function's own.
inline std::string case_name(const VoidBridgeCase& c) {
    return c.function;
}

inline constexpr char availability_method[] = "isInterstitialAvailable";
inline constexpr char before_line[] = " Befor ..... AdCall-jni Method Called on .....";
inline constexpr char calling_line[] = "AdCall-jni Method Called on .....";
inline constexpr char loaded_line[] = " Full Page is Loaded ";
inline constexpr char not_available_line[] =
    "Static Method Not Available in Java Class.. Plz Define ";

/// The line the engine's lookup writes when a method is missing.
inline std::string lookup_failed_line(const std::string& method) {
    return "Failed to find static method id of " + method;
}

/// The line the bridge writes when it clears a host method's exception.
inline std::string cleared_line(const std::string& method) {
    return "Java exception in host method " + method + " cleared";
}
