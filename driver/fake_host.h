// The host activity as the simulator plays it: a JNI environment of our own
// in which the only class is the host activity, with all seven host methods
// or none. The bridge runs against it exactly as against a Java VM.
#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <string_view>

/// An in-process JNI host: finds the host activity class, its methods, calls
/// them (telling `on_call`), and keeps Java-like pending exceptions.
class FakeHost {
  public:
    struct Options {
        bool has_methods = true;    // false: the class is there, its methods are not
        bool ad_available = false;  // what isInterstitialAvailable answers
    };

    /// `on_call` hears the name of every host method that is actually called.
    explicit FakeHost(Options options, std::function<void(std::string_view method)> on_call);
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    /// The environment to install with engine::JniHelper::set_env.
    JNIEnv* env();
    /// Makes the named host method throw on every call; "" stops it.
    void throw_from(std::string method);

    /// Local references handed out and not yet deleted.
    int live_local_refs() const { return live_local_refs_; }
    /// JNI misuse seen so far: a call with an exception pending, a foreign
    /// reference, a JNI function this host does not provide. Each is logged.
    int misuse_count() const { return misuse_count_; }

  private:
    friend struct FakeHostJni;

    static constexpr int method_count = 7;

    Options options_;
    std::function<void(std::string_view)> on_call_;
    std::string throwing_method_;
    std::string pending_exception_;  // empty: none pending
    int live_local_refs_ = 0;
    int misuse_count_ = 0;
    // Our references are the addresses of these: one class, one throwable,
    // and one byte per method for its id.
    _jclass activity_class_;
    _jthrowable pending_throwable_;
    char method_ids_[method_count] = {};
    JNINativeInterface_ functions_{};
    JNIEnv env_{};
};
