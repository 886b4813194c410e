// The player's drawing, in-process on SDL's software renderer over a plain
// surface (no window): where nodes land, which way they turn, what covers
// what, the fade's black and particle bursts. The engine is y-up in design
// units, the picture y-down in pixels.
#include "player/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "player/texture_cache.h"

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

// Writes a w × h PNG whose left half is `left` and right half `right`; only
// the `opaque` × `opaque` square at the top left is drawn when given.
void write_png(const std::string& path, int w, int h, Rgb left, Rgb right, int opaque = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = x < w / 2 ? left : right;
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            const bool shown = opaque == 0 || (x < opaque && y < opaque);
            p[0] = static_cast<Uint8>(c.r), p[1] = static_cast<Uint8>(c.g),
            p[2] = static_cast<Uint8>(c.b);
            p[3] = shown ? 255 : 0;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        dir_ = std::filesystem::temp_directory_path() /
               ("player-renderer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        write_png(dir_ / "green.png", 20, 20, kGreen, kGreen);
        write_png(dir_ / "halves.png", 40, 20, kRed, kBlue);
        write_png(dir_ / "white.png", 8, 8, kWhite, kWhite);
        write_png(dir_ / "screen.png", kSize, kSize, kWhite, kWhite);
        write_png(dir_ / "corner.png", 40, 40, kGreen, kGreen, 10);
        std::filesystem::copy_file(std::string(ASSET_DIR) + "/arial.ttf", dir_ / "arial.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        engine::Assets::set_root(dir_.string());
        ASSERT_EQ(TTF_Init(), 0);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        textures_ = std::make_unique<player::TextureCache>(sdl_, nullptr);
        renderer_ = std::make_unique<player::Renderer>(sdl_, *textures_);
        view(kSize, kSize);
        scene_ = engine::Scene::create();
        Director::instance().run_with_scene(scene_);
    }

    void TearDown() override {
        scene_ = nullptr;
        Director::reset();
        renderer_.reset();
        textures_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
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

    void draw() { renderer_->draw(Director::instance(), player::Placement{}); }

    Rgb at(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

    static void expect_near(Rgb actual, Rgb expected, int tolerance, const char* where) {
        EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
        EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
        EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
    }

    std::filesystem::path dir_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<player::TextureCache> textures_;
    std::unique_ptr<player::Renderer> renderer_;
    RefPtr<engine::Scene> scene_;
};

TEST(PlacementTest, FitsTheGameScreenCentredInTheOutput) {
    struct Case {
        engine::Size game, output;
        player::Placement expected;
    };
    const Case cases[] = {
        {{1080, 1920}, {540, 960}, {0, 0, 0.5f}},
        {{1080, 1920}, {1080, 960}, {270, 0, 0.5f}},  // a wide window: bars left and right
        {{768, 1024}, {768, 2048}, {0, 512, 1}},      // a tall window: bars above and below
    };
    for (const Case& c : cases) {
        const player::Placement p = player::fit(c.game, c.output);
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
        {180, 1, 110, 100, 90, 100}, {0, -1, 110, 100, 90, 100},
    };
    for (const Case& c : cases) {
        RefPtr<Sprite> s = sprite("halves.png", 100, 100);
        s->set_rotation(c.rotation);
        s->set_scale_x(c.scale_x);
        draw();
        const std::string where = "rotation " + std::to_string(c.rotation);
        expect_near(at(c.ax, c.ay), kRed, 0, where.c_str());
        expect_near(at(c.bx, c.by), kBlue, 0, where.c_str());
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
        expect_near(at(c.x, c.y), kGreen, 0, where.c_str());
        expect_near(at(200 - c.x, 200 - c.y), kBlack, 0, where.c_str());
        expect_near(at(100, 100), kBlack, 0, where.c_str());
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
    RefPtr<Sprite> s = sprite("white.png", 100, 100);
    s->set_opacity(128);
    draw();
    expect_near(at(100, 100), {128, 128, 128}, 2, "half white on black");
}

TEST_F(RendererTest, ParkedAndMissingImagesDrawNothing) {
    sprite("green.png", 5000, 5000);
    sprite("no such image.png", 100, 100);
    draw();
    EXPECT_EQ(renderer_->drawn_nodes(), 0);
    expect_near(at(100, 100), kBlack, 0, "missing image");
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
        expect_near(at(100, 100), {grey, grey, grey}, 2, ("frame " + std::to_string(f)).c_str());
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
    };
    const Case cases[] = {
        {"white.png", 0x302, 1, false},            // additive
        {"no such texture.png", 0x302, 1, false},  // untextured
        {"white.png", 0x302, 0x303, true},         // normal blending
        {"white.png", 1, 1, false},                // additive without alpha weighting
        {"white.png", 0x306, 0, true},             // multiply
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
        expect_near(at(60, 60), kRed, 0, where.c_str());
        expect_near(at(60, 75), c.on_white ? kWhite : kBlack, 0, where.c_str());
        EXPECT_EQ(renderer_->drawn_particles(), burst->particle_count());
        scene_->remove_child(burst.get());
        if (screen) scene_->remove_child(screen.get());
    }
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

// A label's text is made once per string, not once per frame.
TEST_F(RendererTest, TextIsRemadeOnlyWhenItChanges) {
    RefPtr<engine::Label> label = engine::Label::create_with_ttf("37", "arial.ttf", 20);
    SDL_Texture* first = textures_->text(*label, 20);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textures_->text(*label, 20), first);
    label->set_string("38");
    const size_t before = textures_->size();
    EXPECT_NE(textures_->text(*label, 20), nullptr);
    EXPECT_EQ(textures_->size(), before);
    // Labels that are no longer drawn give their text back.
    textures_->sweep_texts();
    textures_->sweep_texts();
    EXPECT_EQ(textures_->size(), before - 1);
}

}  // namespace
