// The simulator's fake host: the bridge suites run against it as against the
// Java VM, and it holds the bridge to the rules a real VM would.
#include "driver/fake_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/AdCall_Jni.h"
#include "app/host_activity.h"
#include "bridge_host.h"
#include "engine/jni_helper.h"
#include "engine/log.h"

namespace {

// A fake host made anew at every reset, so each test starts from its options.
class FakeBridgeHost : public BridgeHost {
  public:
    // No host exists until the first reset(), which the fixture calls before anything else; the
    // other methods that use `host_` rely on that.
    explicit FakeBridgeHost(bool has_methods) : has_methods_(has_methods) {}

    // The fields are cleared before build(), which reads the ad answer and the throwing method
    // from them.
    void reset() override {
        ad_available_ = false;
        throwing_method_.clear();
        calls_.clear();
        build();
    }

    // The pointer belongs to the current fake host, so fetch it again after reset() or
    // set_ad_available(), which both replace that host.
    JNIEnv* env() override { return host_->env(); }

    std::vector<std::string> calls() override { return calls_; }

    // The answer is fixed when a fake host is constructed, so changing it means making a new one.
    // complaints() then reads the new host's counts, so set the answer before the calls under
    // test.
    void set_ad_available(bool available) override {
        ad_available_ = available;
        build();
    }

    // Kept here as well as passed on, so that build() can give it to the next host.
    void throw_from(const std::string& method) override {
        throwing_method_ = method;
        host_->throw_from(method);
    }

    // An empty list means no complaint, which is what the fixture expects. Two misuses and one
    // reference left over would give two lines, one for each kind.
    std::vector<std::string> complaints() override {
        std::vector<std::string> lines;
        if (host_->misuse_count() != 0) {
            lines.push_back(std::to_string(host_->misuse_count()) + " misuse(s) of JNI");
        }
        if (host_->live_local_refs() != 0) {
            lines.push_back(std::to_string(host_->live_local_refs()) + " local ref(s) not deleted");
        }
        return lines;
    }

  private:
    // The calls so far and the throw outlive a rebuild for a new ad answer,
    // as they do in the Java host.
    void build() {
        host_ = std::make_unique<FakeHost>(
            FakeHost::Options{has_methods_, ad_available_},
            [this](std::string_view method) { calls_.emplace_back(method); });
        host_->throw_from(throwing_method_);
        // The helper still holds the environment of the host just replaced, so the new one must be
        // installed with every rebuild.
        engine::JniHelper::set_env(host_->env());
    }

    bool has_methods_;
    bool ad_available_ = false;
    std::string throwing_method_;
    std::vector<std::string> calls_;
    // Declared last and so destroyed first: its callback writes to `calls_`, which must still
    // exist.
    std::unique_ptr<FakeHost> host_;
};

}  // namespace

// Made on first use and kept until the process ends. This file defines both accessors, so one
// binary can link both suites.
BridgeHost& host_with_methods() {
    static FakeBridgeHost host(true);
    return host;
}

BridgeHost& host_without_methods() {
    static FakeBridgeHost host(false);
    return host;
}

namespace {

// Most of these tests call the JNI table directly, so the fake is not installed in the engine's
// helper; a test that goes through the bridge does that itself. Teardown removes it again, as no
// fake host here outlives its test.
class FakeHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::set_debug_log_sink([this](std::string_view text) { logs.emplace_back(text); });
    }
    void TearDown() override {
        engine::set_debug_log_sink({});
        engine::JniHelper::set_env(nullptr);
    }

    std::vector<std::string> logs;
    std::vector<std::string> calls;
    // Default options give a host that has the methods but no ad. It comes after `calls`, which
    // its callback fills.
    FakeHost host{{}, [this](std::string_view method) { calls.emplace_back(method); }};
};

TEST_F(FakeHostTest, EveryTableEntryIsAFunction) {
    const JNINativeInterface_* table = host.env()->functions;
    const auto* slots = reinterpret_cast<const unsigned char*>(table);
    // JNI keeps the first four slots of its function table empty, so the check starts at
    // GetVersion, slot 4.
    constexpr std::size_t reserved = 4;
    for (std::size_t i = reserved; i < sizeof(JNINativeInterface_) / sizeof(void*); ++i) {
        void* entry = nullptr;
        // Entries are function pointers of many types; copying the bytes reads each one without
        // casting it.
        std::memcpy(&entry, slots + i * sizeof(void*), sizeof entry);
        EXPECT_NE(entry, nullptr) << "JNI function " << i;
    }
}

// The number in each line is the function's slot in the table. The count of 2 covers the two
// functions not provided; asking for an unknown class is no misuse, but it leaves an exception
// that must be cleared before the next call.
TEST_F(FakeHostTest, AFunctionItDoesNotProvideSaysWhichAndAnswersZero) {
    JNIEnv* env = host.env();
    EXPECT_EQ(env->GetVersion(), 0);
    EXPECT_EQ(env->FindClass("java/lang/String"), nullptr);
    env->ExceptionClear();
    EXPECT_EQ(env->NewStringUTF("x"), nullptr);
    EXPECT_EQ(logs, (std::vector<std::string>{"fake host: JNI function 4 is not provided",
                                              "fake host: JNI function 167 is not provided"}));
    EXPECT_EQ(host.misuse_count(), 2);
}

TEST_F(FakeHostTest, APendingExceptionIsJavaLike) {
    JNIEnv* env = host.env();
    EXPECT_EQ(env->FindClass("org/littlesurgeon/game/Nowhere"), nullptr);
    EXPECT_TRUE(env->ExceptionCheck());
    // This hands out a local reference of its own. Clearing the exception does not release it, so
    // it is deleted separately before the count can be 0.
    jthrowable error = env->ExceptionOccurred();
    EXPECT_NE(error, nullptr);
    // Finding a class now would be undefined in a real VM; the fake says so.
    EXPECT_EQ(env->FindClass(host_activity_class_path), nullptr);
    EXPECT_EQ(host.misuse_count(), 1);
    env->ExceptionClear();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(env->ExceptionOccurred(), nullptr);
    env->DeleteLocalRef(error);
    EXPECT_EQ(host.live_local_refs(), 0);
}

// Finding the same class twice gives two references, each to be deleted once. The count of misuses
// is read before the repeated delete to show that the first two were in order.
TEST_F(FakeHostTest, CountsLocalReferencesAndCatchesADoubleDelete) {
    JNIEnv* env = host.env();
    jclass first = env->FindClass(host_activity_class_path);
    jclass second = env->FindClass(host_activity_class_path);
    EXPECT_EQ(host.live_local_refs(), 2);
    env->DeleteLocalRef(first);
    env->DeleteLocalRef(second);
    EXPECT_EQ(host.live_local_refs(), 0);
    EXPECT_EQ(host.misuse_count(), 0);
    env->DeleteLocalRef(second);
    EXPECT_EQ(host.misuse_count(), 1);
}

TEST_F(FakeHostTest, TheVariantCallsReachTheHostToo) {
    JNIEnv* env = host.env();
    jclass activity = env->FindClass(host_activity_class_path);
    const jmethodID show = env->GetStaticMethodID(activity, "showInterstitial", "()V");
    const jmethodID query = env->GetStaticMethodID(activity, "isInterstitialAvailable", "()Z");
    // The A variants take their arguments as an array; these methods have none, so null will do.
    env->CallStaticVoidMethodA(activity, show, nullptr);
    EXPECT_EQ(env->CallStaticBooleanMethodA(activity, query, nullptr), JNI_FALSE);
    EXPECT_EQ(calls, (std::vector<std::string>{"showInterstitial", "isInterstitialAvailable"}));
    // A void call of a boolean method is refused and nothing reaches the host.
    env->CallStaticVoidMethod(activity, query);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(host.misuse_count(), 1);
    env->DeleteLocalRef(activity);
}

// Both fakes write to the same `calls`, but only this one is installed, so the list holds its
// calls alone. Its own counts are read, not those of the fixture's host.
TEST_F(FakeHostTest, TheSimulatorHearsTheBridgesCalls) {
    FakeHost with_ad({.has_methods = true, .ad_available = true},
                     [this](std::string_view method) { calls.emplace_back(method); });
    engine::JniHelper::set_env(with_ad.env());
    EXPECT_TRUE(AdCall_Jni::isFull_PageAdAvailable());
    AdCall_Jni::showFullScreenAd();
    AdCall_Jni::BackButtonClicked();
    EXPECT_EQ(calls, (std::vector<std::string>{"isInterstitialAvailable", "showInterstitial",
                                               "BackButtonClicked"}));
    EXPECT_EQ(with_ad.live_local_refs(), 0);
    EXPECT_EQ(with_ad.misuse_count(), 0);
}

}  // namespace
