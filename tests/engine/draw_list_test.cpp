// The engine's draw list: one walk of the shown scene into records in drawing
// order, each with its texture, its quads' corners in world space, their
// colours and the blend pair; particle effects as runs of quads whatever
// their number of live particles, and the fade's black last.
#include "engine/draw_list.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

namespace {

using engine::Color4F;
using engine::DrawList;
using engine::DrawQuad;
using engine::DrawRecord;
using engine::RefPtr;
using engine::Sprite;
using engine::TextureRef;
using engine::Vec2;
using Kind = DrawRecord::Kind;

constexpr float kWidth = 200, kHeight = 100;

void expect_corners(const DrawQuad& quad, std::array<Vec2, 4> expected, const std::string& where) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad.corners[i].x, expected[i].x, 1e-3) << where << " corner " << i;
        EXPECT_NEAR(quad.corners[i].y, expected[i].y, 1e-3) << where << " corner " << i;
    }
}

void expect_color(const Color4F& c, Color4F expected, const std::string& where) {
    EXPECT_NEAR(c.r, expected.r, 1e-4) << where;
    EXPECT_NEAR(c.g, expected.g, 1e-4) << where;
    EXPECT_NEAR(c.b, expected.b, 1e-4) << where;
    EXPECT_NEAR(c.a, expected.a, 1e-4) << where;
}

// The corners of an upright box, top left first, clockwise on screen.
std::array<Vec2, 4> box(float min_x, float min_y, float max_x, float max_y) {
    return {Vec2{min_x, max_y}, Vec2{max_x, max_y}, Vec2{max_x, min_y}, Vec2{min_x, min_y}};
}

class DrawListTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().set_view(engine::GLView::create("test", {kWidth, kHeight}));
        scene_ = engine::Scene::create();
        director().run_with_scene(scene_);
    }
    void TearDown() override {
        scene_ = nullptr;
        EngineTest::TearDown();
    }

    RefPtr<Sprite> sprite(const std::string& image, float x, float y,
                          engine::Node* parent = nullptr, int z = 0) {
        RefPtr<Sprite> s = Sprite::create(image);
        s->set_position(x, y);
        (parent ? parent : scene_.get())->add_child(s.get(), z);
        return s;
    }

    // An effect whose particles stay put on the emitter, `size` wide, red at
    // half alpha, born one every `lifespan / max` s and living `lifespan` s.
    RefPtr<engine::ParticleSystem> effect(int max, double lifespan, float x, float y,
                                          float size = 8) {
        engine::ParticleConfig config;
        config.max_particles = max;
        config.lifespan = lifespan;
        config.duration = -1;
        config.start_size = size;
        config.finish_size = -1;
        const float red[4] = {1, 0, 0, 0.5f};
        for (int i = 0; i < 4; ++i) config.start_color[i] = config.finish_color[i] = red[i];
        config.blend_source = 0x302;
        config.blend_destination = 1;
        config.texture_file = "star.png";
        RefPtr<engine::ParticleSystem> system =
            engine::ParticleSystem::create(config, "effects/glow.plist");
        system->set_position(x, y);
        scene_->add_child(system.get());
        return system;
    }

    const DrawList& build() {
        list_.build(director());
        return list_;
    }

    RefPtr<engine::Scene> scene_;
    DrawList list_;
};

// Effects with no, one and many live particles among sprites, under a fade:
// every record is there, in order, and each quad is where its particle is.
TEST_F(DrawListTest, EffectsOfAnyParticleCountSitAmongSpritesAndTheFade) {
    RefPtr<Sprite> first = sprite("tool_40x20.png", 30, 20);
    RefPtr<engine::ParticleSystem> none = effect(1, 1000, 50, 50);
    RefPtr<engine::ParticleSystem> one = effect(1, 1, 60, 40);
    RefPtr<engine::ParticleSystem> many = effect(4, 1, 120, 60, 6);
    RefPtr<Sprite> last = sprite("star.png", 150, 50);
    // 1.1 s: the single particle has been born, four of the many; the first
    // effect's comes only after 1000 s.
    frames(66);
    ASSERT_EQ(none->particle_count(), 0);
    ASSERT_EQ(one->particle_count(), 1);
    ASSERT_GE(many->particle_count(), 3);
    ASSERT_TRUE(director().request_scene_change(
        nullptr, [] { return engine::Scene::create(); }, 1.0));
    frames(15);
    ASSERT_NE(director().fade(), nullptr);
    const int black = director().fade()->black_opacity();
    ASSERT_GT(black, 0);
    ASSERT_EQ(director().shown_scene(), scene_.get());

    const DrawList& list = build();
    const auto& records = list.records();
    ASSERT_EQ(records.size(), 5u);
    struct Expected {
        Kind kind;
        const engine::Node* node;
        TextureRef::Kind texture;
        std::string name;
        engine::BlendPair blend;
        size_t quads;
    };
    const Expected expected[] = {
        {Kind::sprite, first.get(), TextureRef::Kind::image, "tool_40x20.png", {0x302, 0x303}, 1},
        {Kind::particles, one.get(), TextureRef::Kind::image, "effects/star.png", {0x302, 1}, 1},
        {Kind::particles,
         many.get(),
         TextureRef::Kind::image,
         "effects/star.png",
         {0x302, 1},
         static_cast<size_t>(many->particle_count())},
        {Kind::sprite, last.get(), TextureRef::Kind::image, "star.png", {0x302, 0x303}, 1},
        {Kind::fade, nullptr, TextureRef::Kind::none, "", {0x302, 0x303}, 1},
    };
    size_t next_quad = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const DrawRecord& r = records[i];
        const Expected& e = expected[i];
        const std::string where = "record " + std::to_string(i);
        EXPECT_EQ(r.kind, e.kind) << where;
        EXPECT_EQ(r.node, e.node) << where;
        EXPECT_EQ(r.texture.kind, e.texture) << where;
        EXPECT_EQ(r.texture.name, e.name) << where;
        EXPECT_EQ(r.blend, e.blend) << where;
        EXPECT_EQ(r.quad_count, e.quads) << where;
        // The records' quads follow one another with no gap and no overlap.
        EXPECT_EQ(r.first_quad, next_quad) << where;
        next_quad = r.first_quad + r.quad_count;
    }
    EXPECT_EQ(next_quad, list.quads().size());

    expect_corners(list.quads_of(records[0])[0], box(10, 10, 50, 30), "first sprite");
    expect_color(list.quads_of(records[0])[0].color, {1, 1, 1, 1}, "first sprite");
    expect_corners(list.quads_of(records[1])[0], box(56, 36, 64, 44), "the single particle");
    for (const DrawQuad& q : list.quads_of(records[2])) {
        expect_corners(q, box(117, 57, 123, 63), "one of many");
        expect_color(q.color, {1, 0, 0, 0.5f}, "one of many");
    }
    expect_corners(list.quads_of(records[3])[0], box(145, 45, 155, 55), "last sprite");
    expect_corners(list.quads_of(records[4])[0], box(0, 0, kWidth, kHeight), "fade");
    expect_color(list.quads_of(records[4])[0].color, {0, 0, 0, black / 255.0f}, "fade");
}

// Order: children below z 0 under their parent, the rest over it, equal z in
// arrival order; a hidden node hides its subtree, a transparent one itself.
TEST_F(DrawListTest, FollowsTheDrawingOrderRule) {
    RefPtr<Sprite> parent = sprite("tool_40x20.png", 100, 50);
    RefPtr<Sprite> over_b = sprite("star.png", 0, 0, parent.get(), 2);
    RefPtr<Sprite> over_a = sprite("star.png", 0, 0, parent.get(), 1);
    RefPtr<Sprite> under = sprite("star.png", 0, 0, parent.get(), -1);
    RefPtr<Sprite> over_c = sprite("star.png", 0, 0, parent.get(), 2);
    RefPtr<Sprite> hidden = sprite("star.png", 10, 10);
    sprite("star.png", 0, 0, hidden.get());
    hidden->set_visible(false);
    RefPtr<Sprite> clear = sprite("star.png", 20, 20);
    clear->set_opacity(0);
    RefPtr<Sprite> clear_child = sprite("star.png", 0, 0, clear.get());

    auto order = [this] {
        std::vector<const engine::Node*> nodes;
        for (const DrawRecord& r : build().records()) nodes.push_back(r.node);
        return nodes;
    };
    using Nodes = std::vector<const engine::Node*>;
    EXPECT_EQ(order(), (Nodes{under.get(), parent.get(), over_a.get(), over_b.get(), over_c.get(),
                              clear_child.get()}));
    // Moved to another z, a child draws above the others of that z.
    parent->reorder_child(over_b.get(), 2);
    EXPECT_EQ(order(), (Nodes{under.get(), parent.get(), over_a.get(), over_c.get(), over_b.get(),
                              clear_child.get()}));
}

// Quads follow the whole chain of transforms: scale, rotation (clockwise on
// screen), anchor and the parent's own transform.
TEST_F(DrawListTest, CornersAreInWorldSpace) {
    struct Case {
        float rotation, scale_x, scale_y;
        Vec2 anchor;
        std::array<Vec2, 4> corners;
    };
    const Case cases[] = {
        {0, 1, 1, {0.5f, 0.5f}, box(80, 40, 120, 60)},
        {0, 2, 0.5f, {0.5f, 0.5f}, box(60, 45, 140, 55)},
        {0, 1, 1, {0, 0}, box(100, 50, 140, 70)},
        // A quarter turn clockwise: the texture's top left goes to the top right.
        {90, 1, 1, {0.5f, 0.5f}, {Vec2{110, 70}, Vec2{110, 30}, Vec2{90, 30}, Vec2{90, 70}}},
        {0, -1, 1, {0.5f, 0.5f}, {Vec2{120, 60}, Vec2{80, 60}, Vec2{80, 40}, Vec2{120, 40}}},
    };
    for (const Case& c : cases) {
        // Inside a parent that moves it by (50, 25) and doubles it, the child
        // at (25, 12.5) of it is back at (100, 50) and twice as big; halved
        // again by its own scale it is what the case says.
        RefPtr<engine::Node> holder = engine::Node::create();
        holder->set_anchor_point({0, 0});
        holder->set_position(50, 25);
        holder->set_scale(2);
        scene_->add_child(holder.get());
        RefPtr<Sprite> s = sprite("tool_40x20.png", 25, 12.5f, holder.get());
        s->set_anchor_point(c.anchor);
        s->set_rotation(c.rotation);
        s->set_scale_x(c.scale_x / 2);
        s->set_scale_y(c.scale_y / 2);
        const DrawList& list = build();
        ASSERT_EQ(list.records().size(), 1u);
        expect_corners(
            list.quads_of(list.records()[0])[0], c.corners,
            "rotation " + std::to_string(c.rotation) + " scale " + std::to_string(c.scale_x));
        scene_->remove_child(holder.get());
    }
}

// Nothing is listed that would draw nothing: a missing image (a sprite of
// no size, reported once), a sprite parked far off screen, a label with no
// text and one whose font is missing (a label of no size, reported once).
TEST_F(DrawListTest, LeavesOutWhatDrawsNothing) {
    sprite("no such image.png", 100, 50);
    sprite("star.png", 5000, 50);
    sprite("star.png", 100, -5000);
    RefPtr<Sprite> edge = sprite("star.png", -4, 50);  // half of it shows
    RefPtr<engine::Label> empty = engine::Label::create_with_ttf("", "no such font.ttf", 20);
    scene_->add_child(empty.get());
    RefPtr<engine::Label> fontless = engine::Label::create_with_ttf("HH", "no such font.ttf", 20);
    scene_->add_child(fontless.get());
    const DrawList& list = build();
    ASSERT_EQ(list.records().size(), 1u);
    EXPECT_EQ(list.records()[0].node, edge.get());
    EXPECT_EQ(missing, (std::vector<std::string>{"no such image.png", "no such font.ttf"}));
}

// During a fade the outgoing scene is drawn under the black for the first
// half, the incoming one for the second; the black's alpha follows the fade.
TEST_F(DrawListTest, FadeShowsTheSceneUnderItsBlack) {
    RefPtr<Sprite> old_sprite = sprite("star.png", 50, 50);
    const engine::Node* new_sprite = nullptr;
    ASSERT_TRUE(director().request_scene_change(
        nullptr,
        [&new_sprite] {
            RefPtr<engine::Scene> scene = engine::Scene::create();
            RefPtr<Sprite> s = Sprite::create("tool_40x20.png");
            s->set_position(100, 50);
            scene->add_child(s.get());
            new_sprite = s.get();
            return scene;
        },
        0.5));
    struct Step {
        int frames;
        bool old_shown;
    };
    for (const Step step : {Step{5, true}, Step{9, true}, Step{10, false}}) {
        frames(step.frames);
        ASSERT_NE(director().fade(), nullptr);
        const DrawList& list = build();
        ASSERT_EQ(list.records().size(), 2u);
        EXPECT_EQ(list.records()[0].node,
                  step.old_shown ? static_cast<const engine::Node*>(old_sprite.get()) : new_sprite);
        const DrawRecord& black = list.records()[1];
        EXPECT_EQ(black.kind, Kind::fade);
        EXPECT_NEAR(list.quads_of(black)[0].color.a, director().fade()->black_opacity() / 255.0f,
                    1e-6);
    }
    frames(6);
    EXPECT_EQ(director().fade(), nullptr);
    ASSERT_EQ(build().records().size(), 1u);
    EXPECT_EQ(list_.records()[0].kind, Kind::sprite);
}

}  // namespace

namespace {

// The pictures a screen draws with, for loading them with it: every sprite's
// image and every effect's texture (beside its file), hidden ones too, as
// they may show later; each once.
TEST_F(DrawListTest, ListsTheImagesASubtreeDrawsWith) {
    RefPtr<Sprite> a = sprite("tool_40x20.png", 10, 10);
    RefPtr<Sprite> hidden = sprite("star.png", 20, 20);
    hidden->set_visible(false);
    sprite("tool_40x20.png", 30, 30, hidden.get(), -1);
    RefPtr<engine::ParticleSystem> glow = effect(1, 1, 50, 50);
    sprite("frame_a.png", 40, 40);
    RefPtr<Sprite> none = Sprite::create("");
    scene_->add_child(none.get());
    EXPECT_EQ(engine::images_in(*scene_),
              (std::vector<std::string>{"tool_40x20.png", "star.png", "effects/star.png",
                                        "frame_a.png"}));
    EXPECT_EQ(engine::images_in(*hidden), (std::vector<std::string>{"tool_40x20.png", "star.png"}));
}

}  // namespace
