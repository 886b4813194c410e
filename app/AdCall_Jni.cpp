#include "app/AdCall_Jni.h"

#include "app/host_activity.h"
#include "engine/jni_helper.h"
#include "engine/log.h"

namespace {

// All void host calls run alike; only the log line and the host method differ.
// The line is written even when the host turns out to lack the method.
void call_host(const char* log_line, const char* host_method) {
    if (log_line != nullptr) engine::log("%s", log_line);
    engine::JniMethodInfo info;
    if (!engine::JniHelper::get_static_method_info(info, host_activity_class_path, host_method,
                                                   "()V")) {
        return;
    }
    info.env->CallStaticVoidMethod(info.class_id, info.method_id);
    // A host that throws must not leave its exception for the game's next JNI call.
    engine::JniHelper::clear_pending_exception(info.env, host_method);
    info.env->DeleteLocalRef(info.class_id);
}

}  // namespace

bool AdCall_Jni::isFull_PageAdAvailable() {
    engine::log(" Befor ..... AdCall-jni Method Called on .....");
    engine::JniMethodInfo info;
    if (!engine::JniHelper::get_static_method_info(info, host_activity_class_path,
                                                   "isInterstitialAvailable", "()Z")) {
        engine::log("Static Method Not Available in Java Class.. Plz Define ");
        return false;
    }
    engine::log("AdCall-jni Method Called on .....");
    const jboolean answer = info.env->CallStaticBooleanMethod(info.class_id, info.method_id);
    // A host that throws has no advertisement to show.
    const bool threw =
        engine::JniHelper::clear_pending_exception(info.env, "isInterstitialAvailable");
    const bool loaded = !threw && answer != JNI_FALSE;
    if (loaded) engine::log(" Full Page is Loaded ");
    info.env->DeleteLocalRef(info.class_id);
    return loaded;
}

void AdCall_Jni::showFullScreenAd() {
    call_host("show admob interstitial", "showInterstitial");
}

void AdCall_Jni::showSmallBanner() {
    call_host(nullptr, "bannerEnabled");
}

void AdCall_Jni::showChartboostSmallInterstitial() {
    call_host(nullptr, "showChartboostInterstitial");
}

void AdCall_Jni::showChartBoostRewardVideo() {
    call_host(nullptr, "showChartBoostRewardVideo");
}

void AdCall_Jni::showAppLovinInterstitial() {
    call_host(" show applovin interstitial ", "showAppLovinInterstitial");
}

void AdCall_Jni::BackButtonClicked() {
    call_host(nullptr, "BackButtonClicked");
}
