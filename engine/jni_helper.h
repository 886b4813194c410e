// Static-method lookup on the host's Java classes, over real JNI. The engine
// keeps the JNI environment of its main thread; the host bridge asks it for a
// class and a static method and calls the method itself.
#pragma once

#include <jni.h>

#include <functional>
#include <string_view>

namespace engine {

/// What a successful lookup hands back: the environment, a local reference to
/// the class (the caller deletes it) and the static method's id.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass class_id = nullptr;
    jmethodID method_id = nullptr;
};

/// Told of every lookup: the method, its signature and whether it was found.
using JniLookupObserver = std::function<void(std::string_view method, std::string_view signature, bool found)>;

class JniHelper {
public:
    /// Installs the main thread's JNI environment (null: no host at all).
    static void set_env(JNIEnv* env);
    /// The main thread's JNI environment, or null.
    static JNIEnv* env();

    /// Looks up a static method of `class_path` ("org/example/Host").
    /// On failure returns false, leaves `info` empty and no Java exception pending.
    static bool get_static_method_info(JniMethodInfo& info, const char* class_path,
                                       const char* method, const char* signature);

    /// Clears a Java exception left by the last call, if any, and logs one line.
    /// Returns true when there was one.
    static bool clear_pending_exception(JNIEnv* env, const char* method);

    /// Installs the observer of lookups (the simulator traces them).
    static void set_lookup_observer(JniLookupObserver observer);
};

}  // namespace engine
