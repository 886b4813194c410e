#include "engine/jni_helper.h"

#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

JNIEnv*& main_env() {
    static JNIEnv* env = nullptr;
    return env;
}

JniLookupObserver& lookup_observer() {
    static JniLookupObserver observer;
    return observer;
}

// Null names are bad input from the caller, not a reason to crash.
const char* printable(const char* text) {
    return text != nullptr ? text : "(null)";
}

void report_lookup(const char* method, const char* signature, bool found) {
    if (lookup_observer()) lookup_observer()(printable(method), printable(signature), found);
}

// A JNI call that failed leaves a Java error pending; the next JNI call would
// be undefined, so it is cleared here rather than handed to the caller.
bool clear_silently(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

bool lookup_failed(JniMethodInfo& info, const char* method, const char* signature) {
    info = {};
    log("Failed to find static method id of %s", printable(method));
    report_lookup(method, signature, false);
    return false;
}

}  // namespace

void JniHelper::set_env(JNIEnv* env) {
    main_env() = env;
}

JNIEnv* JniHelper::env() {
    return main_env();
}

bool JniHelper::get_static_method_info(JniMethodInfo& info, const char* class_path,
                                       const char* method, const char* signature) {
    info = {};
    JNIEnv* env = main_env();
    if (env == nullptr || class_path == nullptr || method == nullptr || signature == nullptr) {
        return lookup_failed(info, method, signature);
    }

    jclass class_id = env->FindClass(class_path);
    // Checked even when a class came back: a JNI call must not follow a
    // possible throw unchecked.
    if (clear_silently(env) || class_id == nullptr) {
        if (class_id != nullptr) env->DeleteLocalRef(class_id);
        return lookup_failed(info, method, signature);
    }

    jmethodID method_id = env->GetStaticMethodID(class_id, method, signature);
    if (clear_silently(env) || method_id == nullptr) {
        env->DeleteLocalRef(class_id);
        return lookup_failed(info, method, signature);
    }

    info = {env, class_id, method_id};
    report_lookup(method, signature, true);
    return true;
}

bool JniHelper::clear_pending_exception(JNIEnv* env, const char* method) {
    if (env == nullptr || !clear_silently(env)) return false;
    log("Java exception in host method %s cleared", printable(method));
    return true;
}

void JniHelper::set_lookup_observer(JniLookupObserver observer) {
    lookup_observer() = std::move(observer);
}

}  // namespace engine
