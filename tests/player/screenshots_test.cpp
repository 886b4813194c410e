// The real player, offscreen, walked from the title screen into the patient
// list and on into patient 1's examination, taking shots on the way. Each shot
// is checked against the scene as the player itself reports it (`state` and
// `tree`): wherever a sprite is on top, the shot shows that sprite's own image
// file; during the fade the picture darkens and goes black.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "json_subset.h"

namespace {

namespace fs = std::filesystem;
using scenario::Json;

struct Rgb {
    int r = 0, g = 0, b = 0, a = 255;
    int distance(const Rgb& o) const {
        return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)});
    }
};

/// A decoded PNG.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    static Picture load(const std::string& path) {
        Picture p;
        engine::Assets::set_root("");
        p.rgba = engine::Assets::decode_rgba(path, p.width, p.height);
        return p;
    }
    bool empty() const { return rgba.empty(); }
    Rgb at(int x, int y) const {
        const unsigned char* q = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {q[0], q[1], q[2], q[3]};
    }
    // Opaque and of one colour for `radius` pixels around, so filtering cannot change it.
    bool solid_around(int x, int y, int radius) const {
        if (x < radius || y < radius || x + radius >= width || y + radius >= height) return false;
        const Rgb c = at(x, y);
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const Rgb o = at(x + dx, y + dy);
                if (o.a != 255 || c.distance(o) > 2) return false;
            }
        }
        return true;
    }
};

/// One node of a `tree` answer: drawing order is the order of the answer.
struct TreeNode {
    std::string name, kind, image;
    double box[4] = {0, 0, 0, 0};  // min x, min y, max x, max y; y up
    double sx = 1, sy = 1, rot = 0, x = 0, y = 0;
    int opacity = 255;
    bool visible = true;

    bool draws() const { return visible && opacity > 0 && (kind == "sprite" || kind == "label"); }
};

/// What the player printed about one screen: its class and its nodes.
struct ScreenReport {
    std::string screen;
    std::vector<TreeNode> nodes;
    const TreeNode* find(const std::string& name) const {
        for (const TreeNode& n : nodes)
            if (n.name == name) return &n;
        return nullptr;
    }
};

struct PlayerRun {
    int status = -1;
    fs::path dir;
    std::vector<ScreenReport> screens;  // one per `state`, with the `tree` after it
    std::vector<Json> lines;
};

TreeNode read_node(const Json& j) {
    TreeNode n;
    auto text = [&](const char* key) {
        const Json* f = j.find(key);
        return f ? f->string : std::string();
    };
    auto number = [&](const char* key) {
        const Json* f = j.find(key);
        return f ? f->number : 0.0;
    };
    n.name = text("name");
    n.kind = text("kind");
    n.image = text("image");
    n.sx = number("sx"), n.sy = number("sy"), n.rot = number("rot");
    n.x = number("x"), n.y = number("y");
    n.opacity = static_cast<int>(number("opacity"));
    if (const Json* v = j.find("visible")) n.visible = v->boolean;
    if (const Json* box = j.find("box"); box && box->items.size() == 4) {
        for (int i = 0; i < 4; ++i) n.box[i] = box->items[static_cast<size_t>(i)].number;
    }
    return n;
}

/// Runs the player offscreen with software drawing: the same pixels on every
/// machine, and none of the machine's GL libraries loaded at all (SDL is
/// pointed at none), so nothing of a GPU driver reaches the run or its checks.
PlayerRun run_player(const std::string& name, const std::string& screen, const std::string& script,
                     const std::string& extra = "") {
    PlayerRun run;
    run.dir =
        fs::temp_directory_path() / ("player-shots-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(run.dir);
    fs::create_directories(run.dir);
    std::ofstream(run.dir / "run.sim") << script;
    // Under the sanitizers the GL driver's own allocations show as leaks once
    // SDL has unloaded it at exit, with no module left to tell them by: the
    // player's leaks are left to the tests that run the game without GL.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer =
        asan ? "ASAN_OPTIONS='" + std::string(asan) + ":detect_leaks=0' " : std::string();
    const std::string command = "cd '" + run.dir.string() + "' && " + sanitizer +
                                "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" SURGERY_PLAYER
                                "' --screen " +
                                screen + " --fast " + extra + " --script run.sim 2>stderr.txt";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    std::string line;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (auto json = scenario::parse_json(line)) run.lines.push_back(*json);
        line.clear();
    }
    const int status = pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const Json& j : run.lines) {
        const Json* ev = j.find("ev");
        if (!ev) continue;
        if (ev->string == "state") {
            run.screens.push_back({j.find("screen") ? j.find("screen")->string : "", {}});
        } else if (ev->string == "node" && !run.screens.empty()) {
            run.screens.back().nodes.push_back(read_node(j));
        }
    }
    return run;
}

/// How one sprite's image compares with a shot where the sprite is on top.
struct SpriteCheck {
    int checked = 0;
    std::vector<std::string> mismatches;
};

// Samples the sprite's image where it is solid, finds each sample's pixel in
// the shot through the sprite's box, and compares the colours, skipping what
// a node drawn later covers.
SpriteCheck check_sprite(const Picture& shot, const ScreenReport& report, size_t index) {
    SpriteCheck result;
    const TreeNode& node = report.nodes[index];
    const Picture image = Picture::load(std::string(ASSET_DIR) + "/" + node.image);
    if (image.empty()) return result;
    const double bw = node.box[2] - node.box[0], bh = node.box[3] - node.box[1];
    const int step_x = std::max(1, image.width / 16), step_y = std::max(1, image.height / 16);
    for (int iy = step_y / 2; iy < image.height; iy += step_y) {
        for (int ix = step_x / 2; ix < image.width; ix += step_x) {
            if (!image.solid_around(ix, iy, 2)) continue;
            const double x = node.box[0] + (ix + 0.5) * bw / image.width;
            const double y = node.box[3] - (iy + 0.5) * bh / image.height;
            const int px = static_cast<int>(std::floor(x));
            const int py = static_cast<int>(std::floor(shot.height - y));
            if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) continue;
            bool covered = false;
            for (size_t j = index + 1; j < report.nodes.size() && !covered; ++j) {
                const TreeNode& o = report.nodes[j];
                constexpr double kMargin = 3;
                if (o.kind == "particle")
                    covered = std::hypot(o.x - x, o.y - y) < 600;
                else if (o.draws())
                    covered = x >= o.box[0] - kMargin && x <= o.box[2] + kMargin &&
                              y >= o.box[1] - kMargin && y <= o.box[3] + kMargin;
            }
            if (covered) continue;
            ++result.checked;
            const Rgb want = image.at(ix, iy), got = shot.at(px, py);
            if (want.distance(got) > 6) {
                result.mismatches.push_back(node.image + " pixel (" + std::to_string(ix) + ", " +
                                            std::to_string(iy) + ") at (" + std::to_string(px) +
                                            ", " + std::to_string(py) + ")");
            }
        }
    }
    return result;
}

// The title after its slide-in, then the play button: half a fade, the black
// middle, the patient list; patient 1's button, then the examination.
constexpr char kWalk[] = R"(wait 2.6
shot title.png
state
tree
down 550.33 325.39
frames 8
shot fade_half.png
frames 7
shot fade_black.png
wait 0.5
shot list.png
state
tree
down 179.34 616.83
up 179.34 616.83
wait 1
shot exam.png
state
tree
quit
)";

// The black layer after 8 of the fade's 30 frames: 8/60 s of the first 0.25 s.
const int kHalfBlack = static_cast<int>(std::lround(8.0 / 60 / 0.25 * 255));

struct Screen {
    const char* size;
    int width, height;
};
void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.size;
}

class PlayerShotsTest : public ::testing::TestWithParam<Screen> {
protected:
    // The shots stay where they are when a check fails, to be looked at.
    void TearDown() override { keep_shots_ = keep_shots_ || HasFailure(); }
    static void TearDownTestSuite() {
        for (auto& [size, run] : runs_) {
            if (run && !keep_shots_) fs::remove_all(run->dir);
        }
        runs_.clear();
    }

    // One walk per screen size, shared by the tests of that size.
    static const PlayerRun& walk() {
        auto& run = runs_[GetParam().size];
        if (!run)
            run = std::make_unique<PlayerRun>(run_player(GetParam().size, GetParam().size, kWalk));
        return *run;
    }
    static Picture shot(const char* file) { return Picture::load((walk().dir / file).string()); }
    static const ScreenReport& report(size_t i) { return walk().screens.at(i); }

    static inline std::map<std::string, std::unique_ptr<PlayerRun>> runs_;
    static inline bool keep_shots_ = false;
};

TEST_P(PlayerShotsTest, WalksFromTheTitleIntoTheExamination) {
    const PlayerRun& run = walk();
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.screens.size(), 3u);
    EXPECT_EQ(run.screens[0].screen, "HelloWorld");
    EXPECT_EQ(run.screens[1].screen, "Level_Screen");
    EXPECT_EQ(run.screens[2].screen, "Level_Screen_1");
    for (const char* file :
         {"title.png", "fade_half.png", "fade_black.png", "list.png", "exam.png"}) {
        const Picture p = shot(file);
        EXPECT_EQ(p.width, GetParam().width) << file;
        EXPECT_EQ(p.height, GetParam().height) << file;
    }
}

// Every sprite shows its image wherever it is on top: the background where
// nothing covers it, the buttons and tools at their places.
TEST_P(PlayerShotsTest, ShotsShowEachSpritesImageWhereItIsOnTop) {
    struct Case {
        size_t report;
        const char* shot;
        std::vector<const char*> must_show;
    };
    const Case cases[] = {
        {0, "title.png", {"background", "title", "play_button"}},
        {1, "list.png", {"background", "back_button", "patient_button_1", "patient_button_4"}},
        {2, "exam.png", {"background", "body", "tool_tray", "bp_tool", "oxygen_tool"}},
    };
    ASSERT_EQ(walk().screens.size(), 3u);
    for (const Case& c : cases) {
        const Picture picture = shot(c.shot);
        ASSERT_FALSE(picture.empty()) << c.shot;
        const ScreenReport& r = report(c.report);
        std::map<std::string, int> checked;
        for (size_t i = 0; i < r.nodes.size(); ++i) {
            const TreeNode& n = r.nodes[i];
            // Boxes say where unturned, unmirrored, fully opaque sprites are exactly.
            if (n.kind != "sprite" || !n.draws() || n.opacity != 255 || n.rot != 0 || n.sx <= 0 ||
                n.sy <= 0)
                continue;
            const SpriteCheck check = check_sprite(picture, r, i);
            checked[n.name] += check.checked;
            for (const std::string& m : check.mismatches)
                ADD_FAILURE() << c.shot << ": " << n.name << " " << m;
        }
        for (const char* name : c.must_show) EXPECT_GT(checked[name], 0) << c.shot << ": " << name;
        EXPECT_GE(checked["background"], 20) << c.shot;
    }
}

// Halfway into the fade's first half the title is darkened by the black layer;
// 0.25 s after the touch the black covers everything.
TEST_P(PlayerShotsTest, TheFadeGoesThroughBlack) {
    const Picture title = shot("title.png"), half = shot("fade_half.png"),
                  black = shot("fade_black.png");
    ASSERT_FALSE(title.empty());
    ASSERT_FALSE(half.empty());
    ASSERT_FALSE(black.empty());
    const ScreenReport& r = report(0);
    const TreeNode* background = r.find("background");
    ASSERT_NE(background, nullptr);
    // Spots of the title screen where only its background shows, clear of the
    // pulsing play button by a wide margin.
    int compared = 0;
    for (int py = 8; py < title.height; py += 24) {
        for (int px = 8; px < title.width; px += 24) {
            const double x = px + 0.5, y = title.height - py - 0.5;
            bool clear = true;
            for (const TreeNode& n : r.nodes) {
                if (&n == background || !n.draws()) continue;
                clear = clear && !(x >= n.box[0] - 30 && x <= n.box[2] + 30 && y >= n.box[1] - 30 &&
                                   y <= n.box[3] + 30);
            }
            if (!clear) continue;
            ++compared;
            const Rgb lit = title.at(px, py), dim = half.at(px, py);
            const double keep = (255.0 - kHalfBlack) / 255;
            EXPECT_NEAR(dim.r, lit.r * keep, 3) << px << "," << py;
            EXPECT_NEAR(dim.g, lit.g * keep, 3) << px << "," << py;
            EXPECT_NEAR(dim.b, lit.b * keep, 3) << px << "," << py;
        }
    }
    EXPECT_GE(compared, 50);
    int lit = 0;
    for (int py = 0; py < black.height; py += 4) {
        for (int px = 0; px < black.width; px += 4) lit += black.at(px, py).distance({}) > 2;
    }
    EXPECT_EQ(lit, 0) << "pixels not black in the middle of the fade";
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerShotsTest,
                         ::testing::Values(Screen{"768x1024", 768, 1024},
                                           Screen{"576x1024", 576, 1024}),
                         [](const auto& info) {
                             return std::string(info.param.size[0] == '7' ? "Tablet" : "Phone");
                         });

// A script goes on after its frames run out only until --frames says stop; a
// malformed line ends the player with status 2 after an `error` event.
TEST(PlayerScriptTest, FrameLimitAndMalformedLinesEndTheRun) {
    struct Case {
        const char* name;
        const char* script;
        const char* extra;
        int status;
        size_t states;
        const char* last_event;
    };
    const Case cases[] = {
        {"limit", "frames 10\nstate\nwait 100\nstate\n", "--frames 30", 0, 1, "state"},
        {"malformed", "frames 2\nstate\njump 3\nstate\n", "", 2, 1, "error"},
        {"shot-without-file", "shot\nstate\n", "", 2, 0, "error"},
    };
    for (const Case& c : cases) {
        const PlayerRun run = run_player(c.name, "576x1024", c.script, c.extra);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.screens.size(), c.states) << c.name;
        ASSERT_FALSE(run.lines.empty()) << c.name;
        EXPECT_EQ(run.lines.back().find("ev")->string, c.last_event) << c.name;
        fs::remove_all(run.dir);
    }
}

}  // namespace
