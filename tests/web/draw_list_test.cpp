// The web page's draw list, built natively: where each picture lands on the
// canvas (y down, device pixels) and which way it turns, what is drawn in
// which order and what is left out, labels, particle bursts and the fade.
#include "web/draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Sprite;
using web::DrawList;

// One record of a list, read back: its kind, its first name and the transform
// of its picture, and the floats that follow.
struct Record {
    // Holds one of DrawList's kind constants, which also decides how rest is laid out.
    float kind = 0;
    std::string name;
    engine::AffineTransform t;
    std::vector<float> rest;

    // Takes a point in the picture's own units, with (0, 0) at its top left, to canvas pixels. For
    // a 40 × 20 image, at(40, 20) is the bottom right corner and at(20, 10) the centre.
    engine::Vec2 at(float u, float v) const { return t.apply(engine::Vec2{u, v}); }
};

// Walks the flat float array from record to record. No record stores its length, so each branch
// must step over exactly what its kind takes up: 11 floats for a sprite, 16 for a label, 4 plus 10
// per particle for a burst, 2 for the fade. A change to the layout in DrawList has to be repeated
// here, or every later record is read from the wrong place.
std::vector<Record> records(const DrawList& list) {
    const std::vector<float>& d = list.data();
    std::vector<Record> out;
    size_t i = 0;
    while (i < d.size()) {
        Record r;
        r.kind = d[i];
        if (r.kind == DrawList::kSprite) {
            r.name = list.name(static_cast<int>(d[i + 1]));
            r.t = {d[i + 2], d[i + 3], d[i + 4], d[i + 5], d[i + 6], d[i + 7]};
            // Leaves rest as width, height and opacity.
            r.rest.assign(d.begin() + static_cast<long>(i) + 8,
                          d.begin() + static_cast<long>(i) + 11);
            i += 11;
        } else if (r.kind == DrawList::kLabel) {
            // A label's name index sits one place later than a sprite's, so its transform starts
            // at 3 and its seven other floats at 9.
            r.name = list.name(static_cast<int>(d[i + 2]));
            r.t = {d[i + 3], d[i + 4], d[i + 5], d[i + 6], d[i + 7], d[i + 8]};
            r.rest.assign(d.begin() + static_cast<long>(i) + 9,
                          d.begin() + static_cast<long>(i) + 16);
            i += 16;
        } else if (r.kind == DrawList::kParticles) {
            r.name = list.name(static_cast<int>(d[i + 1]));
            const int count = static_cast<int>(d[i + 3]);
            // rest starts at the blend mode, so rest[0] is the blend, rest[1] the count, and the
            // first particle begins at rest[2]. With 3 particles the record is 4 + 30 = 34 floats
            // long.
            r.rest.assign(d.begin() + static_cast<long>(i) + 2,
                          d.begin() + static_cast<long>(i) + 4 + count * 10);
            i += 4 + static_cast<size_t>(count) * 10;
        } else if (r.kind == DrawList::kFade) {
            r.rest = {d[i + 1]};
            i += 2;
        } else {
            // Without a known kind there is no known length to skip, so reading stops after the
            // failure is noted.
            ADD_FAILURE() << "unknown record " << r.kind << " at " << i;
            break;
        }
        out.push_back(r);
    }
    return out;
}

void expect_near(engine::Vec2 seen, engine::Vec2 expected, const char* what) {
    EXPECT_NEAR(seen.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(seen.y, expected.y, 1e-3) << what;
}

class DrawListTest : public ::testing::Test {
protected:
    // Every test starts from a fresh director and empty caches. One test moves the asset root
    // elsewhere, so both the root and the caches are set again here.
    void SetUp() override {
        Director::reset();
        engine::Assets::set_root(TEST_DATA_DIR);
        engine::Assets::clear_caches();
        // The missing image of one case is expected; its log line is not news.
        engine::set_debug_log_sink([](std::string_view) {});
        // At 1024 pixels high the view's scale is 1, so tests that keep this screen can read
        // design units as pixels and only turn y over.
        use_screen(576, 1024);
    }
    // The director and the log sink outlive the fixture, so they are put back for whatever test
    // runs next.
    void TearDown() override {
        Director::reset();
        engine::set_debug_log_sink(nullptr);
    }

    // A device screen of w × h pixels under the game's fixed-height design.
    void use_screen(float w, float h) {
        // May be called again within a test: it installs a new view and an empty scene, and the
        // scene member then refers to the new one.
        auto view = engine::GLView::create("test", {w, h});
        view->set_design_resolution_size(768, 1024, engine::ResolutionPolicy::fixed_height);
        Director::instance().set_view(view);
        scene = engine::Scene::create();
        Director::instance().run_with_scene(scene);
    }

    // The scene keeps its own hold on the sprite, so a test may drop the returned pointer and
    // still find the picture listed.
    RefPtr<Sprite> tool(float x, float y, int z = 0) {
        RefPtr<Sprite> s = Sprite::create("tool_40x20.png");
        s->set_position(x, y);
        scene->add_child(s, z);
        return s;
    }

    std::vector<Record> build() {
        // The same list is rebuilt each time, which lets a test see what carries over from one
        // build to the next.
        list.build(Director::instance());
        return records(list);
    }

    RefPtr<engine::Scene> scene;
    DrawList list;
};

struct Screen {
    float width, height;
};

// Adds the parameter to the existing fixture by a second base, because DrawListTest is a plain
// Test and its other tests take none.
class ScreenSizes : public DrawListTest, public ::testing::WithParamInterface<Screen> {};

// The picture's corners land where the engine puts the sprite: design units
// times the view's scale, y turned downwards.
TEST_P(ScreenSizes, APicturesCornersLandWhereTheSpriteIs) {
    const Screen screen = GetParam();
    use_screen(screen.width, screen.height);
    // Under the fixed-height policy only the height sets the scale. On 1080 × 1920 it is 1.875, so
    // the design point (60, 220) lands on pixel (112.5, 1507.5).
    const float k = screen.height / 1024;
    RefPtr<Sprite> s = tool(100, 200);
    s->set_scale(2);
    const auto r = build();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name, "tool_40x20.png");
    // The size is that of the image itself; the sprite's scale of 2 shows only in the transform.
    EXPECT_EQ(r[0].rest, (std::vector<float>{40, 20, 1}));
    // A 80 × 40 box centred on (100, 200): its top left is (60, 220) in design units.
    expect_near(r[0].at(0, 0), {60 * k, screen.height - 220 * k}, "top left");
    expect_near(r[0].at(40, 20), {140 * k, screen.height - 180 * k}, "bottom right");
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenSizes,
                         ::testing::Values(Screen{576, 1024}, Screen{768, 1024}, Screen{1080, 1920},
                                           Screen{1536, 2048}));

TEST_F(DrawListTest, ARotationTurnsThePictureClockwiseOnTheCanvas) {
    RefPtr<Sprite> s = tool(300, 500);
    s->set_rotation(90);
    const auto r = build();
    ASSERT_EQ(r.size(), 1u);
    // Turned a quarter clockwise, the picture's top left corner is its top right.
    const engine::Vec2 top_left = r[0].at(0, 0);
    const engine::Vec2 centre{300, 1024 - 500};
    EXPECT_GT(top_left.x, centre.x);
    EXPECT_LT(top_left.y, centre.y);
    // Before the turn the corner is 20 left of the centre and 10 above it. A quarter turn
    // clockwise makes that 10 right and 20 above, which is (310, 520) with y up and (310, 504) on
    // the canvas.
    expect_near(top_left, {310, 1024 - 520}, "top left after the turn");
}

TEST_F(DrawListTest, ChildrenAreListedInDrawingOrder) {
    // Three of the sprites share one image, so their names cannot tell them apart; the x positions
    // 100, 110 and 120 do.
    RefPtr<Sprite> back = tool(100, 100, 0);
    RefPtr<Sprite> front = tool(110, 100, 5);
    RefPtr<Sprite> middle = tool(120, 100, 0);
    RefPtr<Sprite> under = Sprite::create("frame_a.png");
    under->set_position(5, 5);
    front->add_child(under, -1);
    scene->reorder_child(back.get(), 0);  // now the last of z 0
    const auto r = build();
    ASSERT_EQ(r.size(), 4u);
    // Within z 0 by arrival (the reordered one last), then z 5 with its child below z 0 first.
    EXPECT_NEAR(r[0].at(20, 10).x, 120, 1e-3);
    EXPECT_NEAR(r[1].at(20, 10).x, 100, 1e-3);
    EXPECT_EQ(r[2].name, "frame_a.png");
    EXPECT_NEAR(r[3].at(20, 10).x, 110, 1e-3);
}

TEST_F(DrawListTest, WhatCannotBeSeenIsLeftOut) {
    // A parent made unseeable in some way, with a plain child: what is left of the two.
    struct Case {
        const char* what;
        void (*make)(Sprite&);
        size_t records;
    };
    // Visibility, position and scale pass down to the child, so those cases leave nothing. Opacity
    // and the image are the parent's alone, so the child's one record remains.
    const Case cases[] = {
        {"hidden, with its child", [](Sprite& s) { s.set_visible(false); }, 0},
        {"parked far away, with its child", [](Sprite& s) { s.set_position(2000 * 0.75f, 2000); },
         0},
        {"scaled to nothing, with its child", [](Sprite& s) { s.set_scale(0); }, 0},
        {"transparent, its child still seen", [](Sprite& s) { s.set_opacity(0); }, 1},
        {"its image missing, its child still seen",
         [](Sprite& s) { s.set_image("no_such_image.png"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty scene, so the pair of the case before is not counted.
        use_screen(576, 1024);
        RefPtr<Sprite> parent = tool(200, 200);
        parent->add_child(Sprite::create("tool_40x20.png"));
        c.make(*parent);
        EXPECT_EQ(build().size(), c.records);
    }
}

TEST_F(DrawListTest, AnOpacityGoesOutAsAFraction) {
    tool(100, 100)->set_opacity(51);
    const auto r = build();
    ASSERT_EQ(r.size(), 1u);
    // 51 / 255 is 0.2.
    EXPECT_FLOAT_EQ(r[0].rest[2], 0.2f);
}

TEST_F(DrawListTest, ALabelCarriesItsTextColourAndSize) {
    // The label needs a font from the game's own assets. The caches are cleared so that nothing
    // loaded under the test data root is used in its place.
    engine::Assets::set_root(SURGERY_ASSET_DIR);
    engine::Assets::clear_caches();
    RefPtr<engine::Label> label = engine::Label::create_with_ttf("37", "arial.ttf", 20);
    label->set_text_color({10, 20, 30});
    label->set_position(288, 512);
    scene->add_child(label);
    const auto r = build();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, DrawList::kLabel);
    EXPECT_EQ(r[0].name, "37");
    const engine::Size size = label->content_size();
    // A label that measured as empty would match its own zero size below, so a real width is
    // required first.
    ASSERT_GT(size.width, 0);
    EXPECT_FLOAT_EQ(r[0].rest[0], size.width);
    EXPECT_FLOAT_EQ(r[0].rest[1], size.height);
    // After the width and height, the text colour is in rest[3] to rest[5] as fractions of 255,
    // and the font size in rest[6].
    EXPECT_NEAR(r[0].rest[3], 10 / 255.0, 1e-6);
    EXPECT_NEAR(r[0].rest[5], 30 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(r[0].rest[6], 20);
    expect_near(r[0].at(size.width / 2, size.height / 2), {288, 512}, "centred");
}

TEST_F(DrawListTest, AParticleBurstIsListedParticleByParticle) {
    RefPtr<engine::ParticleSystem> burst = engine::ParticleSystem::create("burst.plist");
    burst->set_position(200, 300);
    scene->add_child(burst);
    // A burst that has just been created needs some frames to give out particles.
    for (int i = 0; i < 10; ++i) Director::instance().draw_frame();
    const auto r = build();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, DrawList::kParticles);
    EXPECT_EQ(r[0].name, "star.png");
    EXPECT_EQ(r[0].rest[0], static_cast<float>(web::Blend::normal));
    const int count = static_cast<int>(r[0].rest[1]);
    ASSERT_GT(count, 0);
    // The list may hold fewer particles than the system, because those without a positive size are
    // not expected in it.
    ASSERT_LE(count, burst->particle_count());
    // Each particle's square is centred on it and as wide as its size.
    const engine::Particle* first = burst->particles();
    while (first->size <= 0) ++first;
    const engine::Particle& p = *first;
    // Each particle is six floats of transform followed by four colour fractions. The transform
    // maps the unit square, so (0.5, 0.5) is its centre.
    const float* q = &r[0].rest[2];
    const engine::AffineTransform t{q[0], q[1], q[2], q[3], q[4], q[5]};
    // A negative y_flipped in the configuration mirrors the particles' offsets from the emitter,
    // and the expected centre has to follow.
    const float flip = burst->config().y_flipped < 0 ? -1.0f : 1.0f;
    expect_near(t.apply(engine::Vec2{0.5f, 0.5f}), {200 + p.pos.x, 1024 - (300 + p.pos.y * flip)},
                "centre");
    // The length of the transformed x axis is the square's width whatever its rotation, where q[0]
    // alone would shrink as the particle turns.
    EXPECT_NEAR(std::hypot(q[0], q[1]), p.size, 1e-3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(q[6 + i], 0);
        EXPECT_LE(q[6 + i], 1);
    }
}

// Neither number decides alone: source 0x302 gives normal with 0x303 but additive with 1, and
// destination 0x303 gives normal with 0x302 but multiply with 0x306.
TEST(Blend, TheFilesBlendPairsMapToTheCanvasModes) {
    struct Case {
        int source, destination;
        web::Blend blend;
    };
    const Case cases[] = {
        {0x302, 0x303, web::Blend::normal},   {1, 0x303, web::Blend::normal},
        {0x302, 1, web::Blend::additive},     {1, 1, web::Blend::additive},
        {0x306, 0, web::Blend::multiply},     {0, 0x300, web::Blend::multiply},
        {0x306, 0x303, web::Blend::multiply}, {0x304, 0x305, web::Blend::normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(web::blend_of(c.source, c.destination), c.blend)
            << c.source << "/" << c.destination;
    }
}

TEST_F(DrawListTest, TheFadesBlackComesLastAndPeaksHalfway) {
    tool(100, 100);
    RefPtr<engine::Scene> next = engine::Scene::create();
    RefPtr<Sprite> other = Sprite::create("frame_b.png");
    next->add_child(other);
    Director::instance().request_scene_change(
        nullptr, [next] { return next; }, 0.5);
    // At 60 frames a second, 15 frames are 0.25 s, the middle of the 0.5 s change, where the black
    // is full.
    for (int i = 0; i < 15; ++i) Director::instance().draw_frame();
    const auto r = build();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().kind, DrawList::kFade);
    EXPECT_FLOAT_EQ(r.back().rest[0], 1.0f);
    // Brings the total to 31 frames, one past the 30 the change lasts, so the fade record is gone
    // and only the new scene's picture is left.
    for (int i = 0; i < 16; ++i) Director::instance().draw_frame();
    const auto after = build();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, "frame_b.png");
}

TEST_F(DrawListTest, NamesAreSharedAndStayTheSameFromFrameToFrame) {
    tool(100, 100);
    tool(300, 100);
    const auto first = build();
    const auto second = build();
    ASSERT_EQ(first.size(), 2u);
    // A sprite record is 11 floats with its name index second, so places 1 and 12 hold the indices
    // of the two sprites.
    EXPECT_EQ(list.data()[1], list.data()[12]);
    EXPECT_EQ(list.name_count(), 1);
    EXPECT_EQ(second[0].name, first[0].name);
    // An index outside the table gives an empty name.
    EXPECT_EQ(list.name(99), "");
}

}  // namespace
