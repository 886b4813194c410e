// The game's only way to the host application's Java part: advertisements and
// the title screen's back key. Each function calls one static method of the
// host activity and returns at once; nothing is remembered between calls.
#pragma once

/// Static calls into the host activity; a host that lacks a method is no error.
class AdCall_Jni {
  public:
    /// True when the host reports a full-screen advertisement loaded; false
    /// when it has none, lacks the method or throws.
    static bool isFull_PageAdAvailable();
    /// Asks the host for a full-screen advertisement (every patient list asks).
    static void showFullScreenAd();
    /// Asks the host to show its small banner.
    static void showSmallBanner();
    /// Asks the host for its small Chartboost interstitial.
    static void showChartboostSmallInterstitial();
    /// Asks the host for a Chartboost reward video.
    static void showChartBoostRewardVideo();
    /// Asks the host for an AppLovin interstitial.
    static void showAppLovinInterstitial();
    /// Hands the title screen's back key to the host, which decides what it means.
    static void BackButtonClicked();
};
