// What the host bridge tests need from a host: a JNI environment to install,
// the host methods it saw called, and switches for the ad answer and a throw.
// The real JVM and the simulator's fake host both answer to it, so one suite
// proves the bridge against each.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/jni_helper.h"
#include "engine/log.h"

/// A host activity the bridge can be run against.
class BridgeHost {
  public:
    virtual ~BridgeHost() = default;
    /// Back to the start (no calls, no ad, no throw), its environment installed.
    virtual void reset() = 0;
    /// The environment the bridge is given.
    virtual JNIEnv* env() = 0;
    /// Host methods called since the last reset, in order.
    virtual std::vector<std::string> calls() = 0;
    /// What the host's availability query answers.
    virtual void set_ad_available(bool available) = 0;
    /// Makes one host method throw on every call; "" stops it.
    virtual void throw_from(const std::string& method) = 0;
    /// Misuse of JNI the host noticed since the last reset, one line each.
    virtual std::vector<std::string> complaints() = 0;
};

/// The host with all seven methods, for binaries that link the "all" suite.
BridgeHost& host_with_methods();
/// The host with none of them, for binaries that link the "none" suite.
BridgeHost& host_without_methods();

/// One lookup as the engine's observer reports it.
struct Lookup {
    std::string method;
    std::string signature;
    bool found = false;
    bool operator==(const Lookup&) const = default;
};

inline void PrintTo(const Lookup& lookup, std::ostream* out) {
    *out << lookup.method << lookup.signature << (lookup.found ? " found" : " missing");
}

/// Captures the debug log and the lookups for each test, on the given host.
template <BridgeHost& (*Host)()>
class BridgeFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        host().reset();
        engine::set_debug_log_sink([this](std::string_view text) { logs.emplace_back(text); });
        engine::JniHelper::set_lookup_observer(
            [this](std::string_view method, std::string_view signature, bool found) {
                lookups.push_back({std::string(method), std::string(signature), found});
            });
    }

    void TearDown() override {
        // Cleared after the failure, or every later test in this process would fail too.
        if (host().env()->ExceptionCheck()) {
            ADD_FAILURE() << "a Java exception was left pending";
            host().env()->ExceptionClear();
        }
        EXPECT_EQ(host().complaints(), std::vector<std::string>{});
        engine::set_debug_log_sink({});
        engine::JniHelper::set_lookup_observer({});
    }

    BridgeHost& host() { return Host(); }

    std::vector<std::string> logs;
    std::vector<Lookup> lookups;
};
