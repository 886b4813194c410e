// The particle emitter: its emission rate, a timed burst that finishes once
// its last particle dies, sizes and colours over a particle's life, the two
// modes, the load-time guards, and files that are missing or broken.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/gl_view.h"
#include "engine/particle_system.h"
#include "engine/plist.h"
#include "engine_fixture.h"

namespace {

using engine::ParticleConfig;
using engine::ParticleSystem;
using engine_test::EngineTest;

// Tests step the effect with frames(), sixty to the second, then look at its particles. Settings
// arrive by three routes: steady() builds them in code for exact sums, read() sends dictionary
// text through the plist parser and from_dict, and a file name goes through
// ParticleSystem::create, whose failures land in the fixture's missing list.
class ParticlesTest : public EngineTest {
protected:
    /// Settings with no randomness in size, life or direction.
    static ParticleConfig steady(int max, double lifespan, double duration = -1) {
        // Fields not set here keep ParticleConfig's defaults, and a test changes the returned copy
        // for what it is about. Equal start and finish sizes hold a particle at 20 for its whole
        // life.
        ParticleConfig c;
        c.max_particles = max;
        c.lifespan = lifespan;
        c.duration = duration;
        c.start_size = 20;
        c.finish_size = 20;
        return c;
    }
    /// The settings a property list with this dictionary body gives.
    static ParticleConfig read(const std::string& body) {
        const auto parsed =
            engine::plist::parse("<plist version=\"1.0\"><dict>" + body + "</dict></plist>");
        // ASSERT returns without a value, so it cannot be used in a function that returns a
        // config. EXPECT records the failure and the default config below avoids dereferencing an
        // empty root.
        EXPECT_TRUE(parsed.root) << parsed.error;
        return parsed.root ? ParticleConfig::from_dict(*parsed.root) : ParticleConfig{};
    }
};

TEST_F(ParticlesTest, EmitsMaxParticlesOverLifespanEachSecond) {
    // 200 particles over a life of 2 s is 100 a second: about 100 after 60 frames, when none has
    // died, and close to 200 after 120.
    auto effect = ParticleSystem::create(steady(200, 2));
    frames(60);
    EXPECT_NEAR(effect->particle_count(), 100, 1);
    frames(60);
    EXPECT_GE(effect->particle_count(), 195);
    EXPECT_LE(effect->particle_count(), 200);
    // A full pool emits no more and saves nothing up for later.
    frames(600);
    EXPECT_LE(effect->particle_count(), 200);
    EXPECT_TRUE(effect->is_active());
    EXPECT_FALSE(effect->is_finished());  // a duration of -1 never ends
}

TEST_F(ParticlesTest, ATimedBurstStopsEmittingAndFinishesWhenTheLastParticleDies) {
    auto effect = ParticleSystem::create("burst.plist");
    ASSERT_TRUE(effect->is_loaded());
    EXPECT_TRUE(missing.empty());
    frames(30);
    // 100 a second for half a second.
    const int spawned = effect->particle_count();
    // 100 a second for 0.5 s is 50; the bounds leave room for rounding at either end of the burst.
    EXPECT_GE(spawned, 48);
    EXPECT_LE(spawned, 51);
    frames(1);
    // Active means still emitting, finished means the particles are gone as well, so between 0.5 s
    // and the last death both are false.
    EXPECT_FALSE(effect->is_active());
    int previous = effect->particle_count();
    // 113 single steps bring the total from 31 frames to 144, or 2.4 s. The count may stay or fall
    // from one frame to the next; a rise would be a new particle.
    for (int frame = 31; frame < 144; ++frame) {
        frames(1);
        ASSERT_LE(effect->particle_count(), previous) << "emitted after its duration";
        previous = effect->particle_count();
    }
    EXPECT_FALSE(effect->is_finished()) << "particles of 2 s are still alive at 2.4 s";
    EXPECT_GT(effect->particle_count(), 0);
    // The last particles are born near 0.5 s and live 2 s, so they die around frame 150. These
    // steps end at frame 156.
    frames(12);
    EXPECT_TRUE(effect->is_finished());
    EXPECT_EQ(effect->particle_count(), 0);
}

TEST_F(ParticlesTest, AFinishSizeOfMinusOneKeepsEachParticlesSize) {
    auto effect = ParticleSystem::create("burst.plist");
    // Six looks, 20 frames apart, end at 2 s, before the burst has died out. The count is asserted
    // each time because an empty pool would let the inner loop pass without checking anything.
    for (int i = 0; i < 6; ++i) {
        frames(20);
        ASSERT_GT(effect->particle_count(), 0);
        for (int p = 0; p < effect->particle_count(); ++p) {
            const engine::Particle& particle = effect->particles()[p];
            // Compared exactly: the size must be left alone, not recomputed to something close.
            ASSERT_EQ(particle.size, particle.size0);
            ASSERT_GE(particle.size0, 24 - 1e-3);
            ASSERT_LE(particle.size0, 40 + 1e-3);
            // Colours are drawn per channel and clamped to 0..1.
            for (float channel : particle.color) {
                ASSERT_GE(channel, 0);
                ASSERT_LE(channel, 1);
            }
        }
    }
}

TEST_F(ParticlesTest, SizeAndColourMoveFromStartToFinishOverALife) {
    ParticleConfig c = steady(30, 1);
    c.start_size = 40;
    c.finish_size = 0;
    c.start_color[3] = 1;
    c.finish_color[3] = 0;
    auto effect = ParticleSystem::create(c);
    while (effect->particle_count() == 0) frames(1);
    // The first particle has had one step; 29 more make half its life.
    frames(29);
    // Slot 0 is taken to be the first particle born. At half a life of 60 frames none has died, so
    // no slot has been given up.
    const engine::Particle& p = effect->particles()[0];
    // Size falls by 40 / 60 = 0.67 a frame and alpha by 1 / 60 = 0.017, so both tolerances allow
    // for being one step off, but not two.
    EXPECT_NEAR(p.size, 20, 1);
    EXPECT_NEAR(p.color[3], 0.5, 0.03);
}

TEST_F(ParticlesTest, GravityPullsParticlesAlongIt) {
    ParticleConfig c = steady(10, 2);
    c.gravity = {0, -100};
    auto effect = ParticleSystem::create(c);
    frames(60);
    ASSERT_GT(effect->particle_count(), 0);
    for (int i = 0; i < effect->particle_count(); ++i) {
        const engine::Particle& p = effect->particles()[i];
        // Strictly below zero holds for the youngest too. At 5 a second a birth can fall on the
        // last frame, and a new particle has already had one step by the end of the frame it
        // appears in.
        EXPECT_LT(p.pos.y, 0);
        // Exact, because gravity has no x part and nothing else in these settings moves a particle
        // sideways.
        EXPECT_EQ(p.pos.x, 0);
    }
}

TEST_F(ParticlesTest, InRadiusModeAParticleAt90DegreesStartsBelowTheOrigin) {
    ParticleConfig c = steady(10, 1);
    c.emitter_type = 1;
    c.angle = 90;
    // Equal radii keep the particle at distance 50 all its life, so its age does not matter and
    // the angle alone decides the position.
    c.max_radius = 50;
    c.min_radius = 50;
    auto effect = ParticleSystem::create(c);
    frames(12);
    ASSERT_GT(effect->particle_count(), 0);
    for (int i = 0; i < effect->particle_count(); ++i) {
        EXPECT_NEAR(effect->particles()[i].pos.x, 0, 1e-3);
        // 50 times the sine of 90 degrees is +50, yet -50 is expected: the angle points from the
        // particle towards the origin, not away from it.
        EXPECT_NEAR(effect->particles()[i].pos.y, -50, 1e-3);
    }
}

TEST_F(ParticlesTest, EditorBlendingIsMappedForStraightAlpha) {
    // Source 1 with destination 771 is the one known pair that changes, its source becoming 770; 1
    // with 1 stays as it is. An unknown source such as 9999 discards the whole pair, even a
    // destination that is valid by itself, and gives the same 770, 771 as a file without the keys.
    const struct {
        const char* keys;
        int source, destination;
    } cases[] = {
        {"<key>blendFuncSource</key><integer>1</integer>"
         "<key>blendFuncDestination</key><integer>771</integer>",
         770, 771},
        {"<key>blendFuncSource</key><integer>770</integer>"
         "<key>blendFuncDestination</key><integer>1</integer>",
         770, 1},
        {"<key>blendFuncSource</key><real>1</real><key>blendFuncDestination</key><real>1</real>", 1,
         1},
        {"<key>blendFuncSource</key><integer>9999</integer>"
         "<key>blendFuncDestination</key><integer>1</integer>",
         770, 771},
        {"", 770, 771},
    };
    for (const auto& c : cases) {
        const ParticleConfig config = read(c.keys);
        EXPECT_EQ(config.blend_source, c.source) << c.keys;
        EXPECT_EQ(config.blend_destination, c.destination) << c.keys;
    }
}

TEST_F(ParticlesTest, LoadGuardsKeepTheEmitterWorkable) {
    // The count is cut to a whole number and held to 1..5000, so 120.7 gives 120 and 1e300 gives
    // 5000. Rows without maxParticles expect 1, as a missing count is raised to the same floor. An
    // emitter type other than 0 or 1 becomes 0.
    const struct {
        const char* keys;
        int max_particles;
        int emitter_type;
    } cases[] = {
        {"<key>maxParticles</key><integer>0</integer>", 1, 0},
        {"<key>maxParticles</key><integer>-5</integer>", 1, 0},
        {"<key>maxParticles</key><real>120.7</real>", 120, 0},
        {"<key>maxParticles</key><real>1e300</real>", 5000, 0},
        {"<key>maxParticles</key><real>-1e300</real>", 1, 0},
        {"<key>maxParticles</key><string>nan</string>", 1, 0},
        {"<key>emitterType</key><real>1</real>", 1, 1},
        {"<key>emitterType</key><integer>7</integer>", 1, 0},
        {"<key>emitterType</key><real>1e300</real>", 1, 0},
    };
    for (const auto& c : cases) {
        const ParticleConfig config = read(c.keys);
        EXPECT_EQ(config.max_particles, c.max_particles) << c.keys;
        EXPECT_EQ(config.emitter_type, c.emitter_type) << c.keys;
        // No row sets a lifespan, so this checks the fallback. Zero must not get through, since
        // the emission rate is the particle count divided by the lifespan.
        EXPECT_GT(config.lifespan, 0) << c.keys;
    }
    EXPECT_GT(read("<key>particleLifespan</key><real>0</real>").lifespan, 0);
    EXPECT_GT(read("<key>particleLifespan</key><real>-3</real>").lifespan, 0);
    EXPECT_EQ(read("<key>yCoordFlipped</key><integer>-1</integer>").y_flipped, -1);
    EXPECT_EQ(read("").y_flipped, 1);
    // A file that names no duration gets 0, not the endless -1.
    EXPECT_EQ(read("").duration, 0);
}

TEST_F(ParticlesTest, OutlandishNumbersInAFileDoNotBreakTheEmitter) {
    // 1e300 fits a double but neither a float nor an int, and C++ leaves such a conversion
    // undefined, so values have to be limited before they are narrowed. 1e38 does fit a float, but
    // multiplying it by a little more than 3 overflows.
    const ParticleConfig c = read(
        "<key>maxParticles</key><real>50</real><key>particleLifespan</key><real>1e300</real>"
        "<key>duration</key><real>-1</real><key>speed</key><real>1e38</real>"
        "<key>blendFuncSource</key><real>1e300</real>"
        "<key>blendFuncDestination</key><real>-1e300</real>");
    EXPECT_EQ(c.blend_source, 770);
    EXPECT_EQ(c.blend_destination, 771);
    auto effect = ParticleSystem::create(c);
    frames(120);
    EXPECT_FALSE(effect->is_finished());
}

TEST_F(ParticlesTest, AMissingFileGivesAnIdleEffectAndOneReport) {
    auto effect = ParticleSystem::create("no_such_effect.plist");
    // The second request for the same name must add no second report, which the comparison with a
    // one-entry list below checks.
    auto again = ParticleSystem::create("no_such_effect.plist");
    EXPECT_FALSE(effect->is_loaded());
    EXPECT_FALSE(effect->is_active());
    frames(60);
    EXPECT_EQ(effect->particle_count(), 0);
    EXPECT_EQ(missing, std::vector<std::string>{"no_such_effect.plist"});
    EXPECT_EQ(effect->bounding_box().size, (engine::Size{0, 0}));
}

TEST_F(ParticlesTest, AMissingTextureIsReportedWhenTheFileIsLoaded) {
    // Reported at load, not only when a front end comes to draw it.
    auto effect = ParticleSystem::create("burst_without_texture.plist");
    // A missing picture does not count as a failed load: the settings are good and particles are
    // still emitted.
    EXPECT_TRUE(effect->is_loaded());
    EXPECT_EQ(missing, std::vector<std::string>{"no_such_star.png"});
    frames(30);
    EXPECT_GT(effect->particle_count(), 0);
}

TEST_F(ParticlesTest, AFileIsReadAfreshFromANewAssetFolder) {
    // Two folders with a file of the same name: each effect has its own folder's settings.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("particles_test_roots_" + std::to_string(getpid()));
    for (const int max : {10, 20}) {
        const std::filesystem::path folder = base / std::to_string(max);
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(folder / "fx.plist")
            << "<plist version=\"1.0\"><dict><key>maxParticles</key><real>" << max
            << "</real><key>particleLifespan</key><real>1</real></dict></plist>";
    }
    // Going back to 10 matters: settings remembered by file name alone would give the wrong count
    // as soon as the folder changes.
    for (const int max : {10, 20, 10}) {
        engine::Assets::set_root((base / std::to_string(max)).string());
        EXPECT_EQ(ParticleSystem::create("fx.plist")->config().max_particles, max);
    }
    std::filesystem::remove_all(base);
    EXPECT_TRUE(missing.empty());
}

TEST_F(ParticlesTest, ABrokenFileGivesAnIdleEffectAReportAndItsLine) {
    auto effect = ParticleSystem::create("broken_xml.plist");
    EXPECT_FALSE(effect->is_loaded());
    frames(10);
    EXPECT_EQ(missing, std::vector<std::string>{"broken_xml.plist"});
    // Name and line number must stand in the same log line, so that the message is enough to find
    // the fault.
    const bool has_line = std::any_of(log_lines.begin(), log_lines.end(), [](const auto& l) {
        return l.find("broken_xml.plist") != std::string::npos &&
               l.find("line 5") != std::string::npos;
    });
    EXPECT_TRUE(has_line);
}

TEST_F(ParticlesTest, DrawsNoMoreThanItsBudgetAndNoParticleLargerThanTheScreen) {
    // Frame and design size are equal, so the scale is 1 and the area below is the same in pixels
    // and design units.
    auto view = engine::GLView::create("test", {768, 1024});
    view->set_design_resolution_size(768, 1024, engine::ResolutionPolicy::fixed_height);
    director().set_view(view);
    const double screen = 768.0 * 1024;
    // As many particles as the emitter keeps, each as large as the load clamp lets it be.
    ParticleConfig huge = steady(5000, 2);
    huge.start_size = huge.finish_size = 1e6;
    auto effect = ParticleSystem::create(huge);
    // Stars of an ordinary burst all fit and are all drawn.
    auto stars = ParticleSystem::create(steady(60, 1));
    // Three seconds cover the 2 s in which the pool fills and one more in which deaths and births
    // go on together.
    for (int f = 0; f < 180; ++f) {
        frames(1);
        ASSERT_LE(effect->drawn_area(), ParticleSystem::kDrawnScreens * screen);
        ASSERT_LE(effect->drawn_count(), effect->particle_count());
        for (int i = 0; i < effect->particle_count(); ++i) {
            ASSERT_LE(effect->particles()[i].size, 1024);
        }
        // Sixty stars of 20 by 20 cover 24,000 of the screen's 786,432 units, about 3 percent, so
        // the budget must not touch them.
        ASSERT_EQ(stars->drawn_count(), stars->particle_count());
    }
    // Shows that the limits above were tested against a well-filled pool, and the next line that
    // the budget still lets something be drawn.
    EXPECT_GT(effect->particle_count(), 1000);
    EXPECT_GE(effect->drawn_count(), 1);
}

TEST_F(ParticlesTest, AnEffectStopsWithItsNode) {
    {
        // This is the one reference the test holds, so the closing brace releases the effect.
        auto effect = ParticleSystem::create(steady(100, 1));
        frames(10);
        EXPECT_EQ(director().footprint().particle_systems, 1u);
        EXPECT_GT(effect->particle_count(), 0);
    }
    // Released, the effect is no longer the director's to step.
    EXPECT_EQ(director().footprint().particle_systems, 0u);
    // Nothing is checked afterwards: the frames themselves would step a destroyed effect if the
    // director still listed it.
    frames(10);
}

}  // namespace
