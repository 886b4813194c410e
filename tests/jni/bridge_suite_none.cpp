// The host bridge against a host that lacks every method: the game goes on
// as if nothing happened, and the availability query says no.
#include <gtest/gtest.h>

#include "bridge_cases.h"
#include "bridge_host.h"

namespace {

using BareHostTest = BridgeFixture<host_without_methods>;

// The same cases as in the full suite, run on the bare host; the fixture's teardown still fails a
// test that leaves the missing method's exception pending.
class BareVoidBridgeTest : public BareHostTest,
                           public ::testing::WithParamInterface<VoidBridgeCase> {};

// The function's own line is written before the lookup, so it appears even though no call follows.
// For showFullScreenAd that gives "show admob interstitial" and then the failure line for
// showInterstitial.
TEST_P(BareVoidBridgeTest, ReturnsQuietlyAfterItsLine) {
    const VoidBridgeCase& c = GetParam();
    c.call();
    std::vector<std::string> expected = leading_lines(c);
    expected.push_back(lookup_failed_line(c.host_method));
    EXPECT_EQ(logs, expected);
    EXPECT_EQ(lookups, (std::vector<Lookup>{{c.host_method, "()V", false}}));
    EXPECT_EQ(host().calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BareHost, BareVoidBridgeTest, ::testing::ValuesIn(void_bridge_cases),
                         [](const auto& info) { return case_name(info.param); });

// The class is found before its method is missed: that reference must go too.
TEST_F(BareHostTest, ManyCallsLeaveNoLocalReferencesBehind) {
    for (int round = 0; round < 40; ++round) {
        for (const VoidBridgeCase& c : void_bridge_cases) c.call();
        AdCall_Jni::isFull_PageAdAvailable();
    }
    // This host never records a call, so the lookups show that the loop did its work: 7 a round,
    // 280 in all. The references themselves are checked at teardown.
    EXPECT_EQ(lookups.size(), 40u * 7u);
}

// The ad is switched on so that the answer can only come from the missing method. A host that
// cannot take the setting ignores it, and the expected result is the same.
TEST_F(BareHostTest, NoAdIsAvailable) {
    host().set_ad_available(true);
    EXPECT_FALSE(AdCall_Jni::isFull_PageAdAvailable());
    EXPECT_EQ(logs, (std::vector<std::string>{before_line, lookup_failed_line(availability_method),
                                              not_available_line}));
    EXPECT_EQ(lookups, (std::vector<Lookup>{{availability_method, "()Z", false}}));
}

// Nothing is remembered from a failed lookup: the second ad request looks the method up again and
// writes both its lines again. The back key adds only its failure line, five lines in total.
TEST_F(BareHostTest, BackKeyAndPatientListsRunWithoutEffect) {
    AdCall_Jni::BackButtonClicked();
    AdCall_Jni::showFullScreenAd();
    AdCall_Jni::showFullScreenAd();
    EXPECT_EQ(logs, (std::vector<std::string>{
                        lookup_failed_line("BackButtonClicked"), "show admob interstitial",
                        lookup_failed_line("showInterstitial"), "show admob interstitial",
                        lookup_failed_line("showInterstitial")}));
    EXPECT_EQ(host().calls(), std::vector<std::string>{});
}

}  // namespace
