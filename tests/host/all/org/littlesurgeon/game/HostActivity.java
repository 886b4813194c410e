package org.littlesurgeon.game;

import java.util.ArrayList;
import java.util.List;

/**
 * A host activity for the bridge tests: it has every method the game may call,
 * records each call, and can be told to answer "ad loaded" or to throw.
 */
public final class HostActivity {
    private static final List<String> calledMethods = new ArrayList<>();
    private static boolean adAvailable = false;
    private static String throwingMethod = "";

    private HostActivity() {}

    // Recorded before throwing: the game did reach the host even when it fails.
    private static void record(String method) {
        calledMethods.add(method);
        if (method.equals(throwingMethod)) {
            throw new RuntimeException(method + " failed on purpose");
        }
    }

    public static boolean isInterstitialAvailable() {
        record("isInterstitialAvailable");
        return adAvailable;
    }

    public static void showInterstitial() { record("showInterstitial"); }

    public static void bannerEnabled() { record("bannerEnabled"); }

    public static void showChartboostInterstitial() { record("showChartboostInterstitial"); }

    public static void showChartBoostRewardVideo() { record("showChartBoostRewardVideo"); }

    public static void showAppLovinInterstitial() { record("showAppLovinInterstitial"); }

    public static void BackButtonClicked() { record("BackButtonClicked"); }

    /** The methods called since the last reset, in order, joined by commas. */
    public static String calls() { return String.join(",", calledMethods); }

    /** Forgets the calls, reports no ad and throws from nothing. */
    public static void reset() {
        calledMethods.clear();
        adAvailable = false;
        throwingMethod = "";
    }

    /** What isInterstitialAvailable answers from now on. */
    public static void setAdAvailable(boolean available) { adAvailable = available; }

    /** Makes the named method throw on every call; an empty name stops it. */
    public static void throwFrom(String method) { throwingMethod = method == null ? "" : method; }
}
