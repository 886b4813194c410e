// The host bridge against a host that has every method: each call reaches the
// host once, writes its lines, and leaves no Java exception behind.
#include <gtest/gtest.h>

#include "app/host_activity.h"
#include "bridge_cases.h"
#include "bridge_host.h"

namespace {

using HostTest = BridgeFixture<host_with_methods>;

// Every case runs inside the shared fixture, so a pending Java exception or a host complaint at
// the end of a test fails it even where the test body checks neither.
class VoidBridgeTest : public HostTest, public ::testing::WithParamInterface<VoidBridgeCase> {};

// Whole lists are compared, so a second call, an extra log line or a repeated lookup fails as
// surely as a missing one. For showSmallBanner the table has no log line: the host must see just
// "bannerEnabled" and the log must stay empty.
TEST_P(VoidBridgeTest, CallsItsHostMethodOnceAndWritesItsLine) {
    const VoidBridgeCase& c = GetParam();
    c.call();
    EXPECT_EQ(host().calls(), std::vector<std::string>{c.host_method});
    EXPECT_EQ(logs, leading_lines(c));
    EXPECT_EQ(lookups, (std::vector<Lookup>{{c.host_method, "()V", true}}));
}

// The host notes a call before it throws, so the failed call counts as well. The cleared line
// comes after the function's own line, because the throw happens only once the host method has
// been reached.
TEST_P(VoidBridgeTest, ClearsWhatTheHostThrowsAndTheNextCallWorks) {
    const VoidBridgeCase& c = GetParam();
    host().throw_from(c.host_method);
    c.call();
    // This must stop the test: on the Java VM the next throw_from makes JNI calls of its own and
    // aborts the whole process if an exception is still pending.
    ASSERT_FALSE(host().env()->ExceptionCheck());
    std::vector<std::string> expected = leading_lines(c);
    expected.push_back(cleared_line(c.host_method));
    EXPECT_EQ(logs, expected);

    // The empty name ends the throwing. Only the log is emptied here, not the host's call list,
    // which is why the last check expects the method twice.
    host().throw_from("");
    logs.clear();
    c.call();
    EXPECT_EQ(logs, leading_lines(c));
    EXPECT_EQ(host().calls(), (std::vector<std::string>{c.host_method, c.host_method}));
}

INSTANTIATE_TEST_SUITE_P(Host, VoidBridgeTest, ::testing::ValuesIn(void_bridge_cases),
                         [](const auto& info) { return case_name(info.param); });

// Two requests in a row must both reach the host; the bridge may not merge or hold back the
// second.
TEST_F(HostTest, EveryPatientListAsksForTheAdAgain) {
    AdCall_Jni::showFullScreenAd();
    AdCall_Jni::showFullScreenAd();
    EXPECT_EQ(host().calls(), (std::vector<std::string>{"showInterstitial", "showInterstitial"}));
    EXPECT_EQ(logs,
              (std::vector<std::string>{"show admob interstitial", "show admob interstitial"}));
}

// The throw stays switched on while BackButtonClicked runs, so only a cleared exception lets that
// call through. It has no log line of its own, hence two lines in all.
TEST_F(HostTest, AThrowingHostMethodDoesNotStopTheOthers) {
    host().throw_from("showInterstitial");
    AdCall_Jni::showFullScreenAd();
    AdCall_Jni::BackButtonClicked();
    EXPECT_EQ(host().calls(), (std::vector<std::string>{"showInterstitial", "BackButtonClicked"}));
    EXPECT_EQ(logs, (std::vector<std::string>{"show admob interstitial",
                                              cleared_line("showInterstitial")}));
}

// A local reference left behind per call would pile up over a long session;
// the checked VM warns past its local capacity, the fake host counts.
TEST_F(HostTest, ManyCallsLeaveNoLocalReferencesBehind) {
    // Nothing in the body looks at references: the fixture's teardown does, through complaints().
    // The rounds make far more calls than the 16 local references JNI guarantees room for, so even
    // one left per call shows up.
    for (int round = 0; round < 40; ++round) {
        for (const VoidBridgeCase& c : void_bridge_cases) c.call();
        AdCall_Jni::isFull_PageAdAvailable();
    }
    // Six void functions and the availability query make 7 calls a round, 280 in all.
    EXPECT_EQ(host().calls().size(), 40u * 7u);
}

// The first two flags set the host up; `answer` and `logs` are what the bridge must then return
// and write.
struct AvailabilityCase {
    const char* name;
    bool host_has_ad;
    bool host_throws;
    bool answer;
    std::vector<std::string> logs;
};

class AvailabilityTest : public HostTest, public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(AvailabilityTest, AnswersWhatTheHostReports) {
    const AvailabilityCase& c = GetParam();
    host().set_ad_available(c.host_has_ad);
    if (c.host_throws) host().throw_from(availability_method);
    EXPECT_EQ(AdCall_Jni::isFull_PageAdAvailable(), c.answer);
    EXPECT_EQ(logs, c.logs);
    EXPECT_EQ(host().calls(), std::vector<std::string>{availability_method});
    EXPECT_EQ(lookups, (std::vector<Lookup>{{availability_method, "()Z", true}}));
}

// HostThrows has an ad ready on purpose: its false can then come only from the exception, not from
// the host's answer. The loaded line is expected only with a true answer.
INSTANTIATE_TEST_SUITE_P(
    Host, AvailabilityTest,
    ::testing::Values(
        AvailabilityCase{"Loaded", true, false, true, {before_line, calling_line, loaded_line}},
        AvailabilityCase{"NotLoaded", false, false, false, {before_line, calling_line}},
        AvailabilityCase{"HostThrows",
                         true,
                         true,
                         false,
                         {before_line, calling_line, cleared_line(availability_method)}}),
    [](const auto& info) { return std::string(info.param.name); });

// A lookup made straight through the engine's helper, with `found` as the expected result.
struct LookupCase {
    const char* name;
    const char* class_path;
    const char* method;
    const char* signature;
    bool found;
};

class LookupTest : public HostTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, TellsTheObserverAndLeavesNothingPending) {
    const LookupCase& c = GetParam();
    engine::JniMethodInfo info;
    EXPECT_EQ(engine::JniHelper::get_static_method_info(info, c.class_path, c.method, c.signature),
              c.found);
    EXPECT_EQ(lookups, (std::vector<Lookup>{{c.method, c.signature, c.found}}));
    if (c.found) {
        EXPECT_EQ(info.env, host().env());
        ASSERT_NE(info.class_id, nullptr);
        EXPECT_NE(info.method_id, nullptr);
        EXPECT_EQ(logs, std::vector<std::string>{});
        // After a successful lookup the caller owns the class reference; kept, it would be
        // reported at teardown. A failed lookup hands out null and leaves nothing to delete.
        info.env->DeleteLocalRef(info.class_id);
    } else {
        EXPECT_EQ(info.env, nullptr);
        EXPECT_EQ(info.class_id, nullptr);
        EXPECT_EQ(info.method_id, nullptr);
        EXPECT_EQ(logs, std::vector<std::string>{lookup_failed_line(c.method)});
    }
    // Looking a method up must not run it.
    EXPECT_EQ(host().calls(), std::vector<std::string>{});
}

// WrongSignature asks for a real method with the wrong return type, and UnknownClass fails one
// step earlier, at the class. Both must end like an unknown method, with the same log line and no
// exception pending.
INSTANTIATE_TEST_SUITE_P(
    Host, LookupTest,
    ::testing::Values(
        LookupCase{"HostMethod", host_activity_class_path, "showInterstitial", "()V", true},
        LookupCase{"Query", host_activity_class_path, "isInterstitialAvailable", "()Z", true},
        LookupCase{"WrongSignature", host_activity_class_path, "showInterstitial", "()Z", false},
        LookupCase{"UnknownMethod", host_activity_class_path, "closeApp", "()V", false},
        LookupCase{"UnknownClass", "org/littlesurgeon/game/Nowhere", "showInterstitial", "()V",
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostTest, WithoutAnEnvironmentNothingIsFound) {
    engine::JniHelper::set_env(nullptr);
    AdCall_Jni::BackButtonClicked();
    const bool available = AdCall_Jni::isFull_PageAdAvailable();
    // The environment goes back before the checks, leaving the helper as the fixture's reset had
    // set it.
    engine::JniHelper::set_env(host().env());
    EXPECT_FALSE(available);
    EXPECT_EQ(host().calls(), std::vector<std::string>{});
    EXPECT_EQ(lookups, (std::vector<Lookup>{{"BackButtonClicked", "()V", false},
                                            {availability_method, "()Z", false}}));
    // The query writes its first line before the lookup and its calling line only after a
    // successful one, so here the failure line follows directly.
    EXPECT_EQ(logs, (std::vector<std::string>{lookup_failed_line("BackButtonClicked"), before_line,
                                              lookup_failed_line(availability_method),
                                              not_available_line}));
}

}  // namespace
