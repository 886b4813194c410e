// The GLES2 renderer, drawing engine draw lists into a pbuffer with no
// window: where nodes land, which way they turn, what covers what, opacity,
// the fade's black, particle blend pairs, labels, trimmed and cut pictures,
// batching, exact sampling at one texel a pixel, and a lost context. The
// engine is y-up in design units, the picture y-down in pixels.
#include "render/renderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "egl_surface.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Sprite;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

constexpr int kSize = 200;

// Writes a w × h PNG coloured by `paint(x, y)` (RGBA).
void write_png(const std::string& path, int w, int h,
               const std::function<std::array<unsigned char, 4>(int, int)>& paint) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto c = paint(x, y);
            std::copy(c.begin(), c.end(), rgba.begin() + (static_cast<long>(y) * w + x) * 4);
        }
    }
    ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4), 0) << path;
}

// Left half `left`, right half `right`; only the `opaque` square at the top
// left is drawn when given.
void write_halves(const std::string& path, int w, int h, Rgb left, Rgb right, int opaque = 0) {
    write_png(path, w, h, [=](int x, int y) {
        const Rgb c = x < w / 2 ? left : right;
        const bool shown = opaque == 0 || (x < opaque && y < opaque);
        return std::array<unsigned char, 4>{
            static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
            static_cast<unsigned char>(c.b), static_cast<unsigned char>(shown ? 255 : 0)};
    });
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_) << gl_error_;
        Director::reset();
        dir_ = std::filesystem::temp_directory_path() / ("renderer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        write_halves(dir_ / "green.png", 20, 20, kGreen, kGreen);
        write_halves(dir_ / "halves.png", 40, 20, kRed, kBlue);
        write_halves(dir_ / "white.png", 8, 8, kWhite, kWhite);
        write_halves(dir_ / "screen.png", kSize, kSize, kWhite, kWhite);
        write_halves(dir_ / "corner.png", 40, 40, kGreen, kGreen, 10);
        // One texel lit in four, so any filtering between texels shows.
        write_png(dir_ / "grid.png", 16, 16, [](int x, int y) {
            const unsigned char v = x % 2 == 0 && y % 2 == 0 ? 255 : 0;
            return std::array<unsigned char, 4>{v, v, v, 255};
        });
        // A big, mostly clear overlay: two small opaque squares far apart.
        write_png(dir_ / "overlay.png", kSize, kSize, [](int x, int y) {
            const bool shown = (x >= 10 && x < 30 && y >= 10 && y < 30) ||
                               (x >= 150 && x < 190 && y >= 160 && y < 190);
            return std::array<unsigned char, 4>{0, 0, 255,
                                                static_cast<unsigned char>(shown ? 255 : 0)};
        });
        std::filesystem::copy_file(std::string(ASSET_DIR) + "/arial.ttf", dir_ / "arial.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        engine::Assets::set_root(dir_.string());
        engine::Assets::clear_caches();
        renderer_ = std::make_unique<render::Renderer>(
            [this](const std::string& name, render::Image& image) {
                ++decoded_[name];
                return name != "refused.png" && render::decode_asset(name, image);
            });
        ASSERT_TRUE(renderer_->create_gl_objects());
        view(kSize, kSize);
        scene_ = engine::Scene::create();
        Director::instance().run_with_scene(scene_);
    }

    void TearDown() override {
        scene_ = nullptr;
        Director::reset();
        renderer_.reset();
        std::filesystem::remove_all(dir_);
        engine::Assets::set_root(".");
    }

    // A view of a w × h screen, with a design height when given (fixed height).
    static void view(float w, float h, float design_height = 0) {
        RefPtr<engine::GLView> v = engine::GLView::create("test", {w, h});
        if (design_height > 0)
            v->set_design_resolution_size(design_height * w / h, design_height,
                                          engine::ResolutionPolicy::fixed_height);
        Director::instance().set_view(v);
    }

    RefPtr<Sprite> sprite(const std::string& image, float x, float y,
                          engine::Node* parent = nullptr, int z = 0) {
        RefPtr<Sprite> s = Sprite::create(image);
        s->set_position(x, y);
        (parent ? parent : scene_.get())->add_child(s.get(), z);
        return s;
    }

    void draw() {
        list_.build(Director::instance());
        renderer_->draw(list_, kSize, kSize);
        pixels_.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }

    // The drawn pixel at (x, y), y down.
    Rgb at(int x, int y) const {
        const unsigned char* p = &pixels_[(static_cast<size_t>(kSize - 1 - y) * kSize + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static void expect_near(Rgb actual, Rgb expected, int tolerance, const std::string& where) {
        EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
        EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
        EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
    }

    std::string gl_error_;
    std::unique_ptr<EglSurface> gl_ = EglSurface::create(kSize, kSize, gl_error_);
    std::filesystem::path dir_;
    std::unique_ptr<render::Renderer> renderer_;
    std::map<std::string, int> decoded_;
    engine::DrawList list_;
    std::vector<unsigned char> pixels_;
    RefPtr<engine::Scene> scene_;
};

TEST(PlacementTest, FitsTheScreenCentredInTheOutput) {
    struct Case {
        engine::Size screen, output;
        render::Placement expected;
    };
    const Case cases[] = {
        {{1080, 1920}, {540, 960}, {0, 0, 0.5f}},
        {{1080, 1920}, {1080, 960}, {270, 0, 0.5f}},  // a wide window: bars left and right
        {{768, 1024}, {768, 2048}, {0, 512, 1}},      // a tall window: bars above and below
    };
    for (const Case& c : cases) {
        const render::Placement p = render::fit(c.screen, c.output);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_FLOAT_EQ(p.scale, c.expected.scale);
    }
}

// Design y grows upwards; a view scale turns design units into pixels.
TEST_F(RendererTest, PlacesNodesYUpInDesignUnits) {
    struct Case {
        float design_height;  // 0: one unit a pixel
        float x, y;           // design position
        int px, py;           // where its centre lands
    };
    const Case cases[] = {{0, 50, 150, 50, 50}, {0, 150, 30, 150, 170}, {100, 25, 75, 50, 50}};
    for (const Case& c : cases) {
        view(kSize, kSize, c.design_height);
        RefPtr<Sprite> s = sprite("green.png", c.x, c.y);
        draw();
        expect_near(at(c.px, c.py), kGreen, 0, "centre");
        expect_near(at(kSize - 1 - c.px, kSize - 1 - c.py), kBlack, 0, "mirror point");
        scene_->remove_child(s.get());
    }
}

// The game's rotation is clockwise on screen: a quarter turn sends the image's
// left half (red) up and its right half (blue) down.
TEST_F(RendererTest, TurnsClockwiseAndMirrors) {
    struct Case {
        float rotation, scale_x;
        int ax, ay;  // a probe that must be red
        int bx, by;  // one that must be blue
    };
    const Case cases[] = {
        {0, 1, 90, 100, 110, 100},   {90, 1, 100, 90, 100, 110}, {-90, 1, 100, 110, 100, 90},
        {180, 1, 110, 100, 90, 100}, {0, -1, 110, 100, 90, 100}, {30, 1, 91, 95, 109, 105},
    };
    for (const Case& c : cases) {
        RefPtr<Sprite> s = sprite("halves.png", 100, 100);
        s->set_rotation(c.rotation);
        s->set_scale_x(c.scale_x);
        draw();
        const std::string where = "rotation " + std::to_string(c.rotation);
        expect_near(at(c.ax, c.ay), kRed, 0, where);
        expect_near(at(c.bx, c.by), kBlue, 0, where);
        scene_->remove_child(s.get());
    }
}

// Only the visible part of a mostly transparent picture is kept; it still
// lands where it is in the picture, however the sprite is turned.
TEST_F(RendererTest, TrimmedPicturesKeepTheirPlace) {
    struct Case {
        float rotation;
        int x, y;  // the middle of the green corner on screen
    };
    const Case cases[] = {{0, 85, 85}, {90, 115, 85}, {180, 115, 115}};
    for (const Case& c : cases) {
        RefPtr<Sprite> s = sprite("corner.png", 100, 100);
        s->set_rotation(c.rotation);
        draw();
        const std::string where = "rotation " + std::to_string(c.rotation);
        expect_near(at(c.x, c.y), kGreen, 0, where);
        expect_near(at(200 - c.x, 200 - c.y), kBlack, 0, where);
        expect_near(at(100, 100), kBlack, 0, where);
        scene_->remove_child(s.get());
    }
}

// A big overlay is drawn as the few pieces that show, each in its place,
// turned or not; the clear bulk between them is not drawn at all.
TEST_F(RendererTest, LargeOverlaysDrawOnlyTheirVisibleCells) {
    for (float rotation : {0.0f, 180.0f}) {
        RefPtr<Sprite> s = sprite("overlay.png", kSize / 2.0f, kSize / 2.0f);
        s->set_rotation(rotation);
        draw();
        const std::string where = "rotation " + std::to_string(rotation);
        auto flip = [&](int v) { return rotation == 0 ? v : kSize - 1 - v; };
        expect_near(at(flip(20), flip(20)), kBlue, 0, where + " small square");
        expect_near(at(flip(170), flip(175)), kBlue, 0, where + " large square");
        expect_near(at(flip(31), flip(20)), kBlack, 0, where + " beside the small square");
        expect_near(at(flip(100), flip(100)), kBlack, 0, where + " middle");
        // The two squares, not the whole 180 × 180 the trimmed picture spans.
        EXPECT_GE(renderer_->stats().quads, 2) << where;
        EXPECT_LE(renderer_->stats().quads, 6) << where;
        scene_->remove_child(s.get());
    }
}

TEST_F(RendererTest, AnchorIsThePointThatSitsOnThePosition) {
    RefPtr<Sprite> s = sprite("green.png", 100, 100);
    s->set_anchor_point({0, 0});
    draw();
    // The bottom-left corner sits on (100, 100): the image lies up and to the right.
    expect_near(at(105, 95), kGreen, 0, "up right");
    expect_near(at(95, 105), kBlack, 0, "down left");
}

// Children below z 0 go under their parent, the rest over it; a hidden node
// hides its subtree, a transparent one only itself.
TEST_F(RendererTest, DrawsChildrenInOrderAroundTheirParent) {
    RefPtr<Sprite> parent = sprite("green.png", 100, 100);
    RefPtr<Sprite> under = sprite("halves.png", 10, 10, parent.get(), -1);
    RefPtr<Sprite> over = sprite("white.png", 10, 10, parent.get(), 1);
    draw();
    expect_near(at(100, 100), kWhite, 0, "the child above");
    expect_near(at(95, 96), kGreen, 0, "the parent over the child below");
    expect_near(at(84, 100), kRed, 0, "the child below, outside the parent");

    parent->set_opacity(0);
    draw();
    expect_near(at(95, 96), kRed, 0, "a transparent parent");
    expect_near(at(100, 100), kWhite, 0, "its child above");

    parent->set_visible(false);
    draw();
    expect_near(at(100, 100), kBlack, 0, "a hidden parent's child");
    expect_near(at(84, 100), kBlack, 0, "a hidden parent's child below");
}

TEST_F(RendererTest, OpacityBlendsOverWhatIsBelow) {
    struct Case {
        int opacity;
        const char* over;  // drawn first, under the white sprite
        int expected;
    };
    const Case cases[] = {{128, nullptr, 128}, {64, nullptr, 64}, {128, "green.png", -1}};
    for (const Case& c : cases) {
        RefPtr<Sprite> under;
        if (c.over) under = sprite(c.over, 100, 100);
        RefPtr<Sprite> s = sprite("white.png", 100, 100);
        s->set_opacity(c.opacity);
        draw();
        if (c.over) {
            expect_near(at(100, 100), {128, 255, 128}, 2, "half white on green");
            scene_->remove_child(under.get());
        } else {
            expect_near(at(100, 100), {c.expected, c.expected, c.expected}, 2, "white on black");
        }
        scene_->remove_child(s.get());
    }
}

// A picture the source will not give is counted as skipped and drawn as
// nothing, and not asked for again every frame; a missing file never even
// makes a record (its sprite has no size).
TEST_F(RendererTest, PicturesThatDoNotLoadAreSkippedAndCounted) {
    std::filesystem::copy_file(dir_ / "green.png", dir_ / "refused.png");
    sprite("refused.png", 100, 100);
    sprite("no such image.png", 50, 50);
    sprite("green.png", 5000, 5000);  // parked far off screen
    draw();
    draw();
    EXPECT_EQ(renderer_->stats().records, 1);
    EXPECT_EQ(renderer_->stats().skipped_records, 1);
    EXPECT_EQ(renderer_->stats().quads, 0);
    EXPECT_EQ(decoded_["refused.png"], 1);
    expect_near(at(100, 100), kBlack, 0, "refused image");
}

// Consecutive quads of one texture and blend go in one draw call; a change
// of texture or blend starts another.
TEST_F(RendererTest, BatchesConsecutiveQuadsOfOneTextureAndBlend) {
    for (int i = 0; i < 5; ++i) sprite("white.png", 20.0f + 30 * i, 50);
    draw();
    EXPECT_EQ(renderer_->stats().quads, 5);
    EXPECT_EQ(renderer_->stats().draw_calls, 1);
    sprite("green.png", 100, 150);
    sprite("white.png", 150, 150);
    draw();
    EXPECT_EQ(renderer_->stats().quads, 7);
    EXPECT_EQ(renderer_->stats().draw_calls, 3);
}

// At one texel a pixel every texel shows as it is, wherever the sprite sits
// between pixels; scaled up it is filtered, so it shows greys.
TEST_F(RendererTest, OneTexelAPixelIsSampledExactly) {
    for (float offset : {0.0f, 0.25f, 0.5f, 0.7f}) {
        RefPtr<Sprite> s = sprite("grid.png", 100 + offset, 100 - offset);
        draw();
        int lit = 0, grey = 0;
        for (int y = 85; y < 115; ++y) {
            for (int x = 85; x < 115; ++x) {
                const int v = at(x, y).r;
                lit += v == 255;
                grey += v != 0 && v != 255;
            }
        }
        EXPECT_EQ(lit, 64) << "offset " << offset;
        EXPECT_EQ(grey, 0) << "offset " << offset;
        s->set_scale(2.5f);
        draw();
        grey = 0;
        for (int y = 85; y < 115; ++y) {
            for (int x = 85; x < 115; ++x) grey += at(x, y).r != 0 && at(x, y).r != 255;
        }
        EXPECT_GT(grey, 0) << "scaled, offset " << offset;
        scene_->remove_child(s.get());
    }
}

// The fade's black comes up over the first half and goes down over the second.
TEST_F(RendererTest, FadeDrawsItsBlackOverEverything) {
    sprite("screen.png", kSize / 2.0f, kSize / 2.0f);
    auto next = [] {
        RefPtr<engine::Scene> scene = engine::Scene::create();
        RefPtr<Sprite> s = Sprite::create("screen.png");
        s->set_position(kSize / 2.0f, kSize / 2.0f);
        scene->add_child(s.get());
        return scene;
    };
    ASSERT_TRUE(Director::instance().request_scene_change(nullptr, next, 0.5));
    Director::instance().set_animation_interval(1.0 / 60);
    const int frames[] = {0, 8, 15, 22, 29};
    int run = 0;
    for (int f : frames) {
        for (; run < f; ++run) Director::instance().draw_frame();
        ASSERT_NE(Director::instance().fade(), nullptr);
        const int black = Director::instance().fade()->black_opacity();
        draw();
        const int grey = 255 - black;
        expect_near(at(100, 100), {grey, grey, grey}, 2, "frame " + std::to_string(f));
    }
    for (; run < 30; ++run) Director::instance().draw_frame();
    EXPECT_EQ(Director::instance().fade(), nullptr);
    draw();
    expect_near(at(100, 100), kWhite, 0, "after the fade");
}

// Each particle is a tinted quad of its size around the emitter, blended as
// its file says; a particle file whose texture is missing still shows its colours.
TEST_F(RendererTest, ParticlesDrawAroundTheirEmitter) {
    struct Case {
        const char* texture;
        int source, destination;  // the file's blend pair
        bool on_white;            // drawn over a white screen, else over black
        Rgb expected;
    };
    const Case cases[] = {
        {"white.png", 0x302, 1, false, kRed},            // additive
        {"no such texture.png", 0x302, 1, false, kRed},  // untextured
        {"white.png", 0x302, 0x303, true, kRed},         // normal blending
        {"white.png", 1, 1, false, kRed},                // additive without alpha weighting
        {"white.png", 0x306, 0, true, kRed},             // multiply
        {"white.png", 0x302, 1, true, kWhite},           // additive over white stays white
    };
    for (const Case& c : cases) {
        RefPtr<Sprite> screen;
        if (c.on_white) screen = sprite("screen.png", kSize / 2.0f, kSize / 2.0f);
        engine::ParticleConfig config;
        config.max_particles = 20;
        config.lifespan = 10;
        config.duration = -1;
        config.start_size = config.finish_size = 12;
        for (int i = 0; i < 4; ++i)
            config.start_color[i] = config.finish_color[i] = i == 0 || i == 3;
        config.blend_source = c.source;
        config.blend_destination = c.destination;
        config.texture_file = c.texture;
        RefPtr<engine::ParticleSystem> burst =
            engine::ParticleSystem::create(config, "burst.plist");
        burst->set_position(60, 140);
        scene_->add_child(burst.get());
        for (int i = 0; i < 30; ++i) Director::instance().draw_frame();
        ASSERT_GT(burst->particle_count(), 0);
        draw();
        const std::string where = std::string(c.texture) + " " + std::to_string(c.source) + "/" +
                                  std::to_string(c.destination);
        expect_near(at(60, 60), c.expected, 0, where);
        expect_near(at(60, 75), c.on_white ? kWhite : kBlack, 0, where);
        EXPECT_EQ(renderer_->stats().quads, burst->particle_count() + (c.on_white ? 1 : 0));
        scene_->remove_child(burst.get());
        if (screen) scene_->remove_child(screen.get());
    }
}

// The laser's file with thousands of particles each as large as the load lets
// them be: what reaches the screen stays within the effect's drawing budget,
// frame after frame, so the player keeps its frame rate.
TEST_F(RendererTest, AHugeEffectDrawsNoMoreThanItsBudget) {
    std::filesystem::copy_file(std::string(CORPUS_DIR) + "/plist/hostile_laser_huge.plist",
                               dir_ / "huge.plist");
    RefPtr<engine::ParticleSystem> laser = engine::ParticleSystem::create("huge.plist");
    ASSERT_GT(laser->config().max_particles, 1000);
    laser->set_position(kSize / 2.0f, kSize / 2.0f);
    scene_->add_child(laser.get());
    const double budget = engine::ParticleSystem::kDrawnScreens * kSize * kSize;
    for (int frame = 0; frame < 120; ++frame) {
        Director::instance().draw_frame();
        draw();
        double area = 0;
        for (const engine::DrawRecord& r : list_.records()) {
            if (r.kind != engine::DrawRecord::Kind::particles) continue;
            for (const engine::DrawQuad& q : list_.quads_of(r)) {
                // The shoelace formula over the quad's four corners.
                double twice = 0;
                for (int i = 0; i < 4; ++i) {
                    const engine::Vec2 a = q.corners[i], b = q.corners[(i + 1) % 4];
                    twice += double(a.x) * b.y - double(b.x) * a.y;
                }
                area += std::abs(twice) / 2;
            }
        }
        ASSERT_LE(area, budget * 1.001) << "frame " << frame;
    }
    EXPECT_GT(laser->particle_count(), laser->drawn_count());
}

TEST_F(RendererTest, LabelsShowTheirTextInTheirColour) {
    RefPtr<engine::Label> label = engine::Label::create_with_ttf("HH", "arial.ttf", 40);
    label->set_text_color({255, 0, 0});
    label->set_position(100, 100);
    scene_->add_child(label.get());
    draw();
    const engine::Rect box = label->bounding_box();
    int red_inside = 0, lit_outside = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgb c = at(x, y);
            const bool inside = box.contains_point({x + 0.5f, kSize - y - 0.5f});
            if (inside && c.r > 200 && c.g < 60 && c.b < 60) ++red_inside;
            if (!inside && (c.r | c.g | c.b) != 0) ++lit_outside;
        }
    }
    EXPECT_GT(red_inside, 50);
    EXPECT_EQ(lit_outside, 0);
}

// A label's text is rasterised once per string, not once per frame, and a
// string no longer shown gives its texture back after a while.
TEST_F(RendererTest, TextIsMadeOncePerString) {
    RefPtr<engine::Label> label = engine::Label::create_with_ttf("37", "arial.ttf", 20);
    label->set_position(100, 100);
    scene_->add_child(label.get());
    draw();
    const size_t with_one = renderer_->texture_count();
    for (int i = 0; i < 10; ++i) draw();
    EXPECT_EQ(renderer_->texture_count(), with_one);
    label->set_string("38");
    draw();
    EXPECT_EQ(renderer_->texture_count(), with_one + 1);
    for (int i = 0; i < 200; ++i) draw();
    EXPECT_EQ(renderer_->texture_count(), with_one);
}

// After the context is lost the renderer starts again from nothing and draws
// the same picture, decoding its images anew.
TEST_F(RendererTest, DrawsTheSameAfterTheContextIsLost) {
    sprite("halves.png", 100, 100);
    draw();
    const std::vector<unsigned char> before = pixels_;
    renderer_->lose_context();
    EXPECT_EQ(renderer_->texture_count(), 0u);
    ASSERT_TRUE(renderer_->create_gl_objects());
    draw();
    EXPECT_EQ(pixels_, before);
    EXPECT_EQ(decoded_["halves.png"], 2);
}

// Textures follow the screens: loaded on request, and only those asked to
// be kept stay.
TEST_F(RendererTest, KeepsOnlyTheImagesAskedFor) {
    renderer_->load_images({"green.png", "white.png", "no such image.png"});
    EXPECT_TRUE(renderer_->has_image("green.png"));
    EXPECT_TRUE(renderer_->has_image("white.png"));
    EXPECT_FALSE(renderer_->has_image("no such image.png"));
    renderer_->keep_only_images({"white.png"});
    EXPECT_FALSE(renderer_->has_image("green.png"));
    EXPECT_TRUE(renderer_->has_image("white.png"));
    EXPECT_EQ(renderer_->texture_count(), 1u);
    EXPECT_EQ(decoded_["white.png"], 1);
}

}  // namespace
