// Target lists worked in order: the first target met counts, and only when it is the one due.
#include "framework/targets.h"

#include <gtest/gtest.h>

namespace {

using engine::Node;
using engine::RefPtr;

// A node with a box of the given size centred on (x, y).
RefPtr<Node> box(float x, float y, float w, float h) {
    RefPtr<Node> node = Node::create();
    node->set_content_size({w, h});
    node->set_position(x, y);
    return node;
}

// A sprite target with a box of the given size centred on (x, y).
RefPtr<engine::Sprite> target(float x, float y, float w, float h) {
    RefPtr<engine::Sprite> sprite = engine::Sprite::create("");
    sprite->set_content_size({w, h});
    sprite->set_position(x, y);
    return sprite;
}

// Three 20 x 20 targets in a row, the second overlapping both neighbours.
struct Row3 {
    RefPtr<engine::Sprite> first = target(100, 100, 20, 20);
    RefPtr<engine::Sprite> second = target(115, 100, 20, 20);
    RefPtr<engine::Sprite> third = target(130, 100, 20, 20);
};

struct ProbeCase {
    const char* what;
    float x, y;
    int first;  // the number first_met must give
};

class FirstMet : public testing::TestWithParam<ProbeCase> {};

// Listed one by one or held as a numbered family, the same targets give the same number.
TEST_P(FirstMet, CountsOnlyTheLowestNumberedTargetThatMeetsTheProbe) {
    const ProbeCase& c = GetParam();
    Row3 row;
    RefPtr<Node> probe = box(c.x, c.y, 4, 4);
    EXPECT_EQ(
        framework::first_met(probe.get(), {row.first.get(), row.second.get(), row.third.get()}),
        c.first);
    engine::Sprite* const family[] = {row.first.get(), row.second.get(), row.third.get()};
    EXPECT_EQ(framework::first_met(probe.get(), family), c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Probes, FirstMet,
    testing::Values(ProbeCase{"none", 100, 200, 0}, ProbeCase{"only_the_first", 92, 100, 1},
                    ProbeCase{"first_and_second", 107, 100, 1},
                    ProbeCase{"second_and_third", 122, 100, 2},
                    ProbeCase{"only_the_third", 138, 100, 3},
                    // The probe's right edge lies on the first target's left edge.
                    ProbeCase{"edge_to_edge", 88, 100, 1}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return info.param.what; });

struct DueCase {
    int first, done, due;
};

TEST(DueTarget, CountsTheFirstTargetMetOnlyWhenItIsTheNextOne) {
    const DueCase cases[] = {
        {0, 0, 0},  // nothing met
        {1, 0, 1},  // the first, due
        {1, 1, 0},  // done already
        {3, 1, 0},  // out of turn
        {2, 1, 2},  // the next one
        {4, 3, 4},  // the last one
    };
    for (const DueCase& c : cases) {
        EXPECT_EQ(framework::due_target(c.first, c.done), c.due)
            << "first " << c.first << ", done " << c.done;
    }
}

TEST(DueTarget, ALowerTargetMetTooHidesTheOneDue) {
    // Target 1 is done and target 2 is due, but the probe meets both: the
    // event counts target 1 only, so nothing happens.
    Row3 row;
    RefPtr<Node> probe = box(107, 100, 4, 4);
    const int first = framework::first_met(probe.get(), {row.first.get(), row.second.get()});
    EXPECT_EQ(framework::due_target(first, 1), 0);
}

}  // namespace
