// The host bridge against a real Java VM running the test host activity. One
// VM per process (a VM cannot be made twice), started on first use and never
// destroyed; the build compiles this file once per host jar.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "app/host_activity.h"
#include "bridge_host.h"
#include "checked_vm.h"
#include "engine/jni_helper.h"

#ifndef HOST_JAR
#error "HOST_JAR names the jar with the host activity"
#endif
#ifndef HOST_HAS_METHODS
#error "HOST_HAS_METHODS says whether that host has the seven methods"
#endif

namespace {

// The test's one VM, run with checked JNI; what it prints fails the test.
std::string& vm_output() {
    return checked_vm::output();
}
JNIEnv* start_vm() {
    return checked_vm::start(HOST_JAR, "-Xmx32m");
}

// The Java test host, driven and read back through its own static methods.
class JvmHost : public BridgeHost {
public:
    explicit JvmHost(bool records_calls) : env_(start_vm()), records_calls_(records_calls) {
        jclass local = env_->FindClass(host_activity_class_path);
        expect_no_exception("FindClass");
        if (local == nullptr) std::abort();
        host_class_ = static_cast<jclass>(env_->NewGlobalRef(local));
        env_->DeleteLocalRef(local);
    }

    void reset() override {
        if (records_calls_) call_void("reset", "()V");
        vm_output().clear();
        engine::JniHelper::set_env(env_);
    }

    JNIEnv* env() override { return env_; }

    std::vector<std::string> calls() override {
        if (!records_calls_) return {};
        const jmethodID method = method_id("calls", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env_->CallStaticObjectMethod(host_class_, method));
        expect_no_exception("calls");
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        const std::string joined = chars;
        env_->ReleaseStringUTFChars(text, chars);
        env_->DeleteLocalRef(text);
        return split(joined);
    }

    void set_ad_available(bool available) override {
        if (!records_calls_) return;
        env_->CallStaticVoidMethod(host_class_, method_id("setAdAvailable", "(Z)V"),
                                   available ? JNI_TRUE : JNI_FALSE);
        expect_no_exception("setAdAvailable");
    }

    void throw_from(const std::string& method) override {
        if (!records_calls_) return;
        jstring name = env_->NewStringUTF(method.c_str());
        expect_no_exception("NewStringUTF");
        env_->CallStaticVoidMethod(host_class_, method_id("throwFrom", "(Ljava/lang/String;)V"),
                                   name);
        expect_no_exception("throwFrom");
        env_->DeleteLocalRef(name);
    }

    std::vector<std::string> complaints() override { return split(vm_output(), '\n'); }

private:
    static std::vector<std::string> split(const std::string& text, char separator = ',') {
        std::vector<std::string> parts;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(separator, start);
            if (end == std::string::npos) end = text.size();
            if (end > start) parts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    }

    jmethodID method_id(const char* name, const char* signature) {
        const jmethodID id = env_->GetStaticMethodID(host_class_, name, signature);
        expect_no_exception(name);
        return id;
    }

    void call_void(const char* name, const char* signature) {
        env_->CallStaticVoidMethod(host_class_, method_id(name, signature));
        expect_no_exception(name);
    }

    // The harness's own calls must never throw; if one does, the test is void.
    void expect_no_exception(const char* what) {
        if (!env_->ExceptionCheck()) return;
        env_->ExceptionDescribe();
        std::fprintf(stderr, "the test host failed in %s\n", what);
        std::abort();
    }

    JNIEnv* env_;
    bool records_calls_;
    jclass host_class_ = nullptr;
};

JvmHost& jvm_host() {
    static JvmHost host(HOST_HAS_METHODS != 0);
    return host;
}

}  // namespace

#if HOST_HAS_METHODS
BridgeHost& host_with_methods() {
    return jvm_host();
}
#else
BridgeHost& host_without_methods() {
    return jvm_host();
}
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
