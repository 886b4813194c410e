// The flow table as the one list of screens: every class it names is built,
// and the chains read off it are the patients' chains.
#include "framework/scene_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(Flow, NamesEveryScreenOnceAndEachIsPartOfTheBuild) {
    const std::vector<std::string> screens = framework::flow_screens();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front(), "HelloWorld");
    EXPECT_EQ(std::set<std::string>(screens.begin(), screens.end()).size(), screens.size());
    for (const std::string& screen : screens) {
        EXPECT_NE(framework::find_screen(screen), nullptr) << screen;
        // Every change the table names leads to a screen it lists.
        const framework::FlowRow* row = framework::flow_of(screen);
        ASSERT_NE(row, nullptr) << screen;
        for (const char* to : {row->forward, row->back}) {
            if (to) {
                EXPECT_NE(std::find(screens.begin(), screens.end(), to), screens.end()) << to;
            }
        }
    }
}

TEST(Flow, EveryScreenOfTheBuildIsInIt) {
    // A screen outside the table would be missed by everything that takes
    // the list from it: random play, the fault runs, the contact sheet.
    const std::vector<std::string> screens = framework::flow_screens();
    for (const std::string& registered : framework::screen_classes()) {
        EXPECT_NE(std::find(screens.begin(), screens.end(), registered), screens.end())
            << registered << " is built but not in the flow";
    }
}

TEST(Flow, ChainsStartWhereThePatientButtonsLeadAndCoverEveryLevelScreen) {
    const std::vector<std::string> starts = framework::chain_starts();
    EXPECT_EQ(starts, (std::vector<std::string>{"Level_Screen_1", "Level_Screen_21",
                                                "Level_Screen_31", "Level_Screen_41"}));
    // Forward from each start the chain ends at the patient list; together the
    // chains and the two menus are the whole table, each screen once.
    std::vector<std::string> walked = {"HelloWorld", "Level_Screen"};
    for (const std::string& start : starts) {
        const char* at = start.c_str();
        for (size_t guard = 0; at && std::string(at) != "Level_Screen" && guard < 32; ++guard) {
            walked.emplace_back(at);
            at = framework::flow_of(at)->forward;
        }
        ASSERT_NE(at, nullptr) << "the chain from " << start << " stops short of the patient list";
        EXPECT_EQ(std::string(at), "Level_Screen") << start;
    }
    EXPECT_EQ(walked, framework::flow_screens());
}

}  // namespace
