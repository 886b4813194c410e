// Nodes: the bounding boxes every hit test works on, edge contact, the drawing
// order of children, and what the tree owns.
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine_test::EngineTest;
class NodeTest : public EngineTest {};

// One transform and the box it must give. Content size and position are the same for each case and
// are set in the test; rotation is in degrees, and `expected` holds the lower left corner and then
// the size.
struct BoxCase {
    const char* name;
    Vec2 anchor;
    float scale_x, scale_y, rotation;
    Rect expected;
};

// Takes the parameter interface alone because EngineTest already supplies the test base class.
class BoundingBox : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

// The box is worked out from content size, position, anchor, scale and rotation together, and is
// given as an upright rectangle even when the content is turned. Edges are compared within 1e-3
// because the turned cases go through sines and cosines.
TEST_P(BoundingBox, IsTheRectangleAroundTheTransformedContent) {
    const BoxCase& c = GetParam();
    auto node = engine::Node::create();
    node->set_content_size({100, 50});
    node->set_position(200, 300);
    node->set_anchor_point(c.anchor);
    node->set_scale_x(c.scale_x);
    node->set_scale_y(c.scale_y);
    node->set_rotation(c.rotation);
    const Rect box = node->bounding_box();
    EXPECT_NEAR(box.min_x(), c.expected.min_x(), 1e-3) << c.name;
    EXPECT_NEAR(box.min_y(), c.expected.min_y(), 1e-3) << c.name;
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.name;
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.name;
    // A hidden sprite can still be hit: hiding does not touch the box.
    node->set_visible(false);
    // Compared exactly: nothing that shapes the box has changed since it was first read.
    EXPECT_EQ(node->bounding_box().origin, box.origin) << c.name;
    EXPECT_EQ(node->bounding_box().size, box.size) << c.name;
}

constexpr float kDiag = 106.066017f;  // 150 / sqrt 2: both sides of a 100 x 50 box at 45 degrees
// A centred box turned by 45 degrees reaches this far from its position on each side, about 53.03,
// so its corner lies near (146.97, 246.97).
constexpr float kHalfDiag = kDiag / 2;
constexpr float kLeg = 70.710678f;  // 100 / sqrt 2

// The anchor point stays at (200, 300) in each case. Centred and unturned, the corner is 200 - 50
// = 150 and 300 - 25 = 275; at 90 degrees the sides swap, giving 200 - 25 = 175 and 300 - 50 =
// 250. A scale of 0.75 makes the width 75 and the corner 200 - 37.5 = 162.5. Mirroring must still
// give a positive width. Test names come from the index because the case names hold spaces and
// commas, which test names may not; a case added in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Transforms, BoundingBox,
    ::testing::Values(
        BoxCase{"centred", {0.5f, 0.5f}, 1, 1, 0, {{150, 275}, {100, 50}}},
        BoxCase{"centred, 90 degrees", {0.5f, 0.5f}, 1, 1, 90, {{175, 250}, {50, 100}}},
        // Clockwise on screen: the content swings down and to the right of the anchor.
        BoxCase{"anchor (1,0), 90 degrees", {1, 0}, 1, 1, 90, {{200, 300}, {50, 100}}},
        BoxCase{"anchor (1,0), -90 degrees", {1, 0}, 1, 1, -90, {{150, 200}, {50, 100}}},
        BoxCase{"centred, 45 degrees",
                {0.5f, 0.5f},
                1,
                1,
                45,
                {{200 - kHalfDiag, 300 - kHalfDiag}, {kDiag, kDiag}}},
        BoxCase{"anchor (1,0), 45 degrees", {1, 0}, 1, 1, 45, {{200 - kLeg, 300}, {kDiag, kDiag}}},
        BoxCase{"anchor (0,0), 180 degrees", {0, 0}, 1, 1, 180, {{100, 250}, {100, 50}}},
        BoxCase{"scaled by ratios", {0.5f, 0.5f}, 0.75f, 1, 0, {{162.5f, 275}, {75, 50}}},
        BoxCase{"scaled unevenly", {0.5f, 0.5f}, 2, 0.5f, 0, {{100, 287.5f}, {200, 25}}},
        BoxCase{"mirrored", {0.5f, 0.5f}, -1, 1, 0, {{150, 275}, {100, 50}}},
        // A sprite scaled to 0 has the point of its position as its box.
        BoxCase{"scale 0", {0.5f, 0.5f}, 0, 0, 0, {{200, 300}, {0, 0}}},
        BoxCase{"scale 0, anchor (1,0), rotated", {1, 0}, 0, 0, 30, {{200, 300}, {0, 0}}}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

// The sprite's centre is at (100, 100), so its corner is 100 - 20 = 80 and 100 - 10 = 90. The
// screen's own offset of 1000 must not show up in the box.
TEST_F(NodeTest, ABoxIsInItsParentsSpace) {
    auto screen = engine_test::TestLayer::create();
    screen->set_position(1000, 1000);
    auto sprite = engine::Sprite::create("tool_40x20.png");
    screen->add_child(sprite.get());
    sprite->set_position(100, 100);
    const Rect box = sprite->bounding_box();
    EXPECT_EQ(box.origin, (Vec2{80, 90}));
    EXPECT_EQ(box.size, (Size{40, 20}));
}

// Particle size, scale and rotation are all set to values that would widen or move a box if they
// counted.
TEST_F(NodeTest, AParticleEffectsBoxIsThePointOfItsPosition) {
    engine::ParticleConfig config;
    config.max_particles = 10;
    config.lifespan = 1;
    config.start_size = 64;
    auto effect = engine::ParticleSystem::create(config);
    effect->set_position(50, 60);
    effect->set_scale(3);
    effect->set_rotation(30);
    frames(30);
    // Without live particles an empty box would prove nothing.
    ASSERT_GT(effect->particle_count(), 0);
    EXPECT_EQ(effect->bounding_box().origin, (Vec2{50, 60}));
    EXPECT_EQ(effect->bounding_box().size, (Size{0, 0}));
    // A box of no size still contains its own point, because edges count as inside.
    EXPECT_TRUE(effect->bounding_box().contains_point({50, 60}));
}

struct PointCase {
    Vec2 point;
    bool inside;
};

// Rect needs no running engine, so this suite uses the plain parameter base and not EngineTest.
class ContainsPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(ContainsPoint, CountsTheEdges) {
    const Rect box{{10, 20}, {30, 40}};  // x 10..40, y 20..60
    const PointCase c = GetParam();
    EXPECT_EQ(box.contains_point(c.point), c.inside) << c.point.x << ", " << c.point.y;
}

// One point inside, one on each of the four edges, two opposite corners, and one 0.01 beyond each
// edge. The near misses keep the edge rule from being loosened by a tolerance of that size.
INSTANTIATE_TEST_SUITE_P(Points, ContainsPoint,
                         ::testing::Values(PointCase{{25, 40}, true}, PointCase{{10, 40}, true},
                                           PointCase{{40, 40}, true}, PointCase{{25, 20}, true},
                                           PointCase{{25, 60}, true}, PointCase{{10, 20}, true},
                                           PointCase{{40, 60}, true}, PointCase{{9.99f, 40}, false},
                                           PointCase{{40.01f, 40}, false},
                                           PointCase{{25, 60.01f}, false},
                                           PointCase{{25, 19.99f}, false}));

struct OverlapCase {
    const char* name;
    Rect other;
    bool meets;
};

class IntersectsRect : public ::testing::TestWithParam<OverlapCase> {};

// Each pair is tried both ways round, since the answer must not depend on which box is asked.
TEST_P(IntersectsRect, CountsBoxesThatOnlyShareAnEdge) {
    const Rect box{{10, 20}, {30, 40}};
    const OverlapCase& c = GetParam();
    EXPECT_EQ(box.intersects_rect(c.other), c.meets) << c.name;
    EXPECT_EQ(c.other.intersects_rect(box), c.meets) << c.name << " (other way round)";
}

// The fixed box spans x 10 to 40 and y 20 to 60. The left edge case spans x 0 to 10 and so shares
// only x = 10, which counts as meeting; starting at 40.01 on the right does not. Boxes of size 0
// follow the same rule, which matters for particle effects and sprites scaled to 0, whose boxes
// are single points.
INSTANTIATE_TEST_SUITE_P(
    Boxes, IntersectsRect,
    ::testing::Values(OverlapCase{"overlapping", {{30, 50}, {20, 20}}, true},
                      OverlapCase{"inside", {{15, 25}, {5, 5}}, true},
                      OverlapCase{"right edge", {{40, 30}, {10, 10}}, true},
                      OverlapCase{"top edge", {{20, 60}, {10, 10}}, true},
                      OverlapCase{"left edge", {{0, 30}, {10, 10}}, true},
                      OverlapCase{"corner only", {{40, 60}, {5, 5}}, true},
                      OverlapCase{"point on the edge", {{40, 45}, {0, 0}}, true},
                      OverlapCase{"apart on the right", {{40.01f, 30}, {10, 10}}, false},
                      OverlapCase{"apart above", {{20, 60.01f}, {10, 10}}, false},
                      OverlapCase{"point outside", {{5, 45}, {0, 0}}, false}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

// One step of building a screen: add a child at z, or reorder it to z.
struct ZStep {
    // The enumerators belong to ZStep, so the tables write ZStep::add and ZStep::reorder.
    enum { add, reorder } op;
    const char* name;
    int z;
};

// `order` lists the child names from first to last with one space between them, just as the test
// joins them.
struct ZCase {
    const char* name;
    std::vector<ZStep> steps;
    std::string order;
};

class DrawingOrder : public EngineTest, public ::testing::WithParamInterface<ZCase> {};

TEST_P(DrawingOrder, IsByZThenByArrival) {
    const ZCase& c = GetParam();
    auto screen = engine_test::TestLayer::create();
    // Holds a reference to each node so that later steps can look it up by name.
    std::vector<engine::RefPtr<engine::Node>> made;
    // Returns the first node with that name, so names must be unique within a case. A reorder step
    // must come after the add step of the same name, or it would pass null on.
    auto find = [&](const std::string& name) -> engine::Node* {
        for (auto& n : made) {
            if (n->name() == name) return n.get();
        }
        return nullptr;
    };
    // Steps run strictly in table order, because arrival order is what decides between children of
    // equal z.
    for (const ZStep& s : c.steps) {
        if (s.op == ZStep::add) {
            made.push_back(engine::Node::create());
            made.back()->set_name(s.name);
            screen->add_child(made.back().get(), s.z);
        } else {
            screen->reorder_child(find(s.name), s.z);
        }
    }
    std::string order;
    // The separator goes before each name but the first, so the result has no stray space at
    // either end.
    for (const auto& child : screen->children())
        order += (order.empty() ? "" : " ") + child->name();
    EXPECT_EQ(order, c.order) << c.name;
}

// A reorder counts as a new arrival even when z does not change: a, b, c at 0 with a reordered to
// 0 gives "b c a". Moving c from 1 down to 0 puts it after a, which was there already, and before
// b at 1, giving "a c b". In the last case z decides alone: dot at -1, background at 0, tool at
// 500.
INSTANTIATE_TEST_SUITE_P(
    Screens, DrawingOrder,
    ::testing::Values(ZCase{"equal z in arrival order",
                            {{ZStep::add, "a", 0}, {ZStep::add, "b", 0}, {ZStep::add, "c", 0}},
                            "a b c"},
                      ZCase{"lower z first",
                            {{ZStep::add, "a", 5}, {ZStep::add, "b", 0}, {ZStep::add, "c", -1}},
                            "c b a"},
                      ZCase{"reorder to the same z goes last",
                            {{ZStep::add, "a", 0},
                             {ZStep::add, "b", 0},
                             {ZStep::add, "c", 0},
                             {ZStep::reorder, "a", 0}},
                            "b c a"},
                      ZCase{"reorder is the newest of its new z",
                            {{ZStep::add, "a", 0},
                             {ZStep::add, "b", 10},
                             {ZStep::add, "c", 10},
                             {ZStep::reorder, "a", 10}},
                            "b c a"},
                      ZCase{"reorder down is the newest there",
                            {{ZStep::add, "a", 0},
                             {ZStep::add, "b", 1},
                             {ZStep::add, "c", 1},
                             {ZStep::reorder, "c", 0}},
                            "a c b"},
                      ZCase{"reorders count in the order they happen",
                            {{ZStep::add, "a", 0},
                             {ZStep::add, "b", 0},
                             {ZStep::add, "c", 0},
                             {ZStep::reorder, "a", 0},
                             {ZStep::reorder, "b", 0}},
                            "c a b"},
                      ZCase{"a child added after a reorder comes after it",
                            {{ZStep::add, "a", 0},
                             {ZStep::add, "b", 0},
                             {ZStep::reorder, "a", 0},
                             {ZStep::add, "c", 0}},
                            "b a c"},
                      ZCase{"hidden hit boxes under the background",
                            {{ZStep::add, "background", 0},
                             {ZStep::add, "tool", 0},
                             {ZStep::add, "dot", -1},
                             {ZStep::reorder, "tool", 500}},
                            "dot background tool"}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

// Leaving z out must mean 0, which puts the child after the one at -1.
TEST_F(NodeTest, AChildAddedWithoutZHasZZero) {
    auto screen = engine_test::TestLayer::create();
    auto below = engine::Node::create();
    auto plain = engine::Node::create();
    screen->add_child(below.get(), -1);
    screen->add_child(plain.get());
    EXPECT_EQ(plain->local_z(), 0);
    EXPECT_EQ(screen->children().back().get(), plain.get());
}

// The inner block ends the local reference, so the count of 1 that follows is the tree's own.
TEST_F(NodeTest, TheTreeOwnsItsChildren) {
    auto screen = engine_test::TestLayer::create();
    engine::Node* child = nullptr;
    {
        auto made = engine::Sprite::create("tool_40x20.png");
        child = made.get();
        screen->add_child(made.get(), 3);
    }
    // Screens keep plain pointers; the tree keeps the sprite alive.
    EXPECT_EQ(child->reference_count(), 1);
    EXPECT_EQ(child->parent(), screen.get());
    // The screen has no parent, so it is itself the root of the child's tree.
    EXPECT_EQ(child->root(), screen.get());
    // Taken before the removal, which drops the tree's reference. Without it the child would be
    // destroyed there and the checks below would read freed memory.
    engine::RefPtr<engine::Node> keep(child);
    screen->remove_child(child);
    EXPECT_EQ(child->parent(), nullptr);
    // The count was 2 with the tree and `keep`; the one left belongs to `keep`.
    EXPECT_EQ(child->reference_count(), 1);
    EXPECT_TRUE(screen->children().empty());
}

// Both the parent's transform and the child's own position are undone. For x, (140 - 100) / 2 =
// 20, less the child's 10, leaves 10; for y, (90 - 50) / 2 - 10 is also 10. Anchors at (0, 0) keep
// anchor offsets out of the sums.
TEST_F(NodeTest, ConvertToNodeSpaceUndoesTheParentsTransform) {
    auto parent = engine::Node::create();
    parent->set_anchor_point({0, 0});
    parent->set_position(100, 50);
    parent->set_scale(2);
    auto child = engine::Node::create();
    child->set_anchor_point({0, 0});
    child->set_position(10, 10);
    parent->add_child(child.get());
    const Vec2 local = child->convert_to_node_space({140, 90});
    EXPECT_NEAR(local.x, 10, 1e-4);
    EXPECT_NEAR(local.y, 10, 1e-4);
    // The way back must undo the conversion: (10 + 10) * 2 + 100 = 140 and (10 + 10) * 2 + 50 =
    // 90.
    const Vec2 back = child->node_to_world_transform().apply(local);
    EXPECT_NEAR(back.x, 140, 1e-3);
    EXPECT_NEAR(back.y, 90, 1e-3);
}

}  // namespace
