// The shared library as an Android host loads it: System.load into a Java VM
// that holds only the test's classes, a current OpenGL ES 2 context from EGL
// and nothing else set up, then the game played through NativeGame's methods
// alone. The VM runs with checked JNI; anything it complains about fails the test.
#include <EGL/egl.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "checked_vm.h"
#include "egl_surface.h"

#ifndef TEST_JAR
#error "TEST_JAR names the jar with the test's classes"
#endif
#ifndef GAME_LIBRARY
#error "GAME_LIBRARY names the shared library under test"
#endif

namespace {

using Lines = std::vector<std::string>;

// The surface: a small phone's portrait screen, half the design size.
constexpr int kWidth = 384;
constexpr int kHeight = 512;

// The test's one VM, run with checked JNI; what it prints fails the test.
std::string& vm_output() {
    return checked_vm::output();
}
JNIEnv* start_vm() {
    return checked_vm::start(TEST_JAR, "-Xmx64m");
}

Lines split_lines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool has_line(const Lines& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line == wanted) return true;
    }
    return false;
}

bool has_line_starting(const Lines& lines, const std::string& start) {
    for (const std::string& line : lines) {
        if (line.rfind(start, 0) == 0) return true;
    }
    return false;
}

/// Whether `first` comes before `second` among the lines (both present).
bool in_order(const Lines& lines, const std::string& first, const std::string& second) {
    size_t a = lines.size(), b = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (a == lines.size() && lines[i] == first) a = i;
        if (lines[i] == second) b = i;
    }
    return a < lines.size() && b < lines.size() && a < b;
}

/// A place of the surface (pixels from the top left) and the colour drawn there.
struct Sample {
    int x, y;
    int r, g, b;
};

// Drivers may round a blend differently by a step or two; the colours checked
// are far further apart than this.
constexpr int kColourTolerance = 6;

/// The samples the picture does not show, one line each.
Lines mismatches(const std::vector<std::uint8_t>& pixels, std::initializer_list<Sample> samples,
                 int width = kWidth) {
    Lines wrong;
    for (const Sample& s : samples) {
        const size_t at = (static_cast<size_t>(s.y) * width + s.x) * 4;
        const int got[] = {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
        const int want[] = {s.r, s.g, s.b, 255};
        bool near = true;
        for (int c = 0; c < 4; ++c) near = near && std::abs(got[c] - want[c]) <= kColourTolerance;
        if (!near) {
            wrong.push_back("(" + std::to_string(s.x) + ", " + std::to_string(s.y) + ") is " +
                            std::to_string(got[0]) + " " + std::to_string(got[1]) + " " +
                            std::to_string(got[2]) + " " + std::to_string(got[3]) + ", not " +
                            std::to_string(s.r) + " " + std::to_string(s.g) + " " +
                            std::to_string(s.b));
        }
    }
    return wrong;
}

class NativeGameJvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game lives as long as its process; each test needs a process of its own.
        static bool used = false;
        if (used)
            GTEST_SKIP() << "the game runs once per process: run each test on its own (ctest does)";
        used = true;
        env_ = start_vm();
        std::string error;
        surface_ = EglSurface::create(kWidth, kHeight, error);
        ASSERT_TRUE(surface_) << error;
        game_ = find_class("org/littlesurgeon/game/NativeGame");
        host_ = find_class("org/littlesurgeon/game/NativeGameHost");
        activity_ = find_class("org/littlesurgeon/game/HostActivity");
        vm_output().clear();
    }

    void TearDown() override {
        if (!env_) return;
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            env_->ExceptionClear();
            ADD_FAILURE() << "a Java exception was left pending";
        }
        EXPECT_EQ(split_lines(vm_output()), Lines{}) << "the VM complained";
        for (jclass type : {game_, host_, activity_}) {
            if (type) env_->DeleteGlobalRef(type);
        }
    }

    jclass find_class(const char* name) {
        jclass local = env_->FindClass(name);
        expect_no_exception(name);
        auto global = static_cast<jclass>(env_->NewGlobalRef(local));
        env_->DeleteLocalRef(local);
        return global;
    }

    void expect_no_exception(const char* what) {
        if (!env_->ExceptionCheck()) return;
        env_->ExceptionDescribe();
        env_->ExceptionClear();
        ADD_FAILURE() << what << " threw";
    }

    template <typename... Args>
    void call(jclass type, const char* method, const char* signature, Args... args) {
        const jmethodID id = env_->GetStaticMethodID(type, method, signature);
        expect_no_exception(method);
        if (!id) return;
        env_->CallStaticVoidMethod(type, id, args...);
        expect_no_exception(method);
    }

    std::string call_string(jclass type, const char* method) {
        const jmethodID id = env_->GetStaticMethodID(type, method, "()Ljava/lang/String;");
        expect_no_exception(method);
        auto text = static_cast<jstring>(env_->CallStaticObjectMethod(type, id));
        expect_no_exception(method);
        if (!text) return {};
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        std::string copy = chars ? chars : "";
        if (chars) env_->ReleaseStringUTFChars(text, chars);
        env_->DeleteLocalRef(text);
        return copy;
    }

    void load_and_listen() {
        jstring path = env_->NewStringUTF(GAME_LIBRARY);
        call(host_, "load", "(Ljava/lang/String;)V", path);
        env_->DeleteLocalRef(path);
        call(host_, "listen", "()V");
    }

    void set_asset_folder(const char* folder) {
        jstring path = folder ? env_->NewStringUTF(folder) : nullptr;
        call(game_, "setAssetFolder", "(Ljava/lang/String;)V", path);
        if (path) env_->DeleteLocalRef(path);
    }

    /// Loaded, listened to, given the assets, a context, the surface's size and a 1/60 s step.
    void launch(const char* assets = SURGERY_ASSET_DIR) {
        load_and_listen();
        set_asset_folder(assets);
        call(game_, "onSurfaceCreated", "()V");
        call(game_, "onSurfaceChanged", "(II)V", jint{kWidth}, jint{kHeight});
        call(game_, "setFixedStep", "(F)V", jfloat{1.0f / 60});
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) call(game_, "onDrawFrame", "()V");
    }

    void touch_pixel(int action, int id, float x, float y) {
        call(game_, "onTouch", "(IIFF)V", jint{action}, jint{id}, jfloat{x}, jfloat{y});
    }

    /// A touch at a point of the 768 x 1024 design canvas (y up), as the view's pixel.
    void touch(int action, double x, double y, int id = 0) {
        touch_pixel(action, id, static_cast<float>(x * kWidth / 768),
                    static_cast<float>(kHeight - y * kHeight / 1024));
    }

    void tap(double x, double y) {
        touch(0, x, y);
        touch(1, x, y);
    }

    /// Down at one design point, ten moves to another, up there.
    void drag(double x1, double y1, double x2, double y2) {
        touch(0, x1, y1);
        for (int i = 1; i <= 10; ++i) touch(2, x1 + (x2 - x1) * i / 10, y1 + (y2 - y1) * i / 10);
        touch(1, x2, y2);
    }

    void key_up(int code) { call(game_, "onKeyUp", "(I)V", jint{code}); }

    /// What the game told the listener since the last look.
    Lines events() { return split_lines(call_string(host_, "takeEvents")); }

    /// The host methods the game called since the last look.
    Lines host_calls() {
        std::string joined = call_string(activity_, "calls");
        call(activity_, "reset", "()V");
        for (char& c : joined) {
            if (c == ',') c = '\n';
        }
        return split_lines(joined);
    }

    std::vector<std::uint8_t> picture() { return surface_->read_pixels(); }

    JNIEnv* env_ = nullptr;
    std::unique_ptr<EglSurface> surface_;
    jclass game_ = nullptr;
    jclass host_ = nullptr;
    jclass activity_ = nullptr;
};

TEST_F(NativeGameJvmTest, TheGamePlaysFromTheTitleToAnExaminationAndBackThroughItsJavaMethods) {
    load_and_listen();
    // Loading ran the start hook; the listener hears what came before it.
    EXPECT_EQ(events(), Lines{"android_log debug main native_start"});

    set_asset_folder(SURGERY_ASSET_DIR);
    call(game_, "onSurfaceCreated", "()V");
    frames(1);
    EXPECT_EQ(events(), Lines{}) << "a surface alone launches nothing";
    EXPECT_EQ(mismatches(picture(), {{0, 0, 0, 0, 0}, {192, 256, 0, 0, 0}}), Lines{});
    call(game_, "onSurfaceChanged", "(II)V", jint{kWidth}, jint{kHeight});
    call(game_, "setFixedStep", "(F)V", jfloat{1.0f / 60});
    Lines seen = events();
    EXPECT_TRUE(has_line(seen, "music play loop bg 02.mp3"));
    EXPECT_TRUE(in_order(seen, "construct HelloWorld", "running HelloWorld"));
    EXPECT_FALSE(has_line_starting(seen, "asset_missing")) << seen.front();

    // The title settles in 2.5 s; its play button starts the patient list.
    frames(150);
    EXPECT_EQ(events(), Lines{});
    // Sky, the name's plate, the play button's green and its white arrow, the grass.
    EXPECT_EQ(mismatches(picture(), {{10, 10, 145, 212, 255},
                                     {100, 135, 255, 143, 177},
                                     {245, 349, 108, 203, 106},
                                     {275, 349, 255, 255, 255},
                                     {200, 500, 134, 209, 122}}),
              Lines{});
    tap(550.33, 325.39);
    seen = events();
    EXPECT_TRUE(has_line_starting(seen, "sound play 1 once Pimple Burst.mp3"));
    EXPECT_TRUE(in_order(seen, "construct Level_Screen", "fade Level_Screen"));
    EXPECT_EQ(host_calls(), Lines{"showInterstitial"});
    frames(30);
    EXPECT_EQ(events(), (Lines{"release HelloWorld", "running Level_Screen"}));
    // The cream backdrop and the orange back button.
    EXPECT_EQ(mismatches(picture(), {{10, 10, 255, 241, 201}, {38, 75, 255, 165, 82}}), Lines{});

    // Patient 1 on the list, then the cuff dragged onto the arm.
    frames(18);
    tap(179.34, 616.83);
    EXPECT_TRUE(in_order(events(), "construct Level_Screen_1", "fade Level_Screen_1"));
    frames(30);
    EXPECT_EQ(events(), (Lines{"release Level_Screen", "running Level_Screen_1"}));
    frames(30);
    // The wall, the tray, the cuff in it and the bare arm.
    EXPECT_EQ(mismatches(picture(), {{10, 10, 227, 246, 239},
                                     {200, 500, 169, 144, 216},
                                     {57, 474, 58, 123, 200},
                                     {282, 345, 246, 199, 160}}),
              Lines{});
    drag(114, 75, 539.74, 423.15);
    // Picked up, placed on the arm at each move over it, then let go there.
    EXPECT_EQ(events(),
              (Lines{"sound play 3 once Button.mp3", "sound play 4 once MakeUp_Items.mp3",
                     "sound play 5 once MakeUp_Items.mp3", "log x==>539.739990,y==>423.150024"}));
    // The cuff is on the arm and its place in the tray is empty.
    frames(30);
    EXPECT_EQ(mismatches(picture(), {{282, 345, 58, 123, 200}, {57, 474, 179, 155, 222}}), Lines{});

    // The back key leaves for the patient list, which asks for an advertisement again.
    frames(30);
    key_up(4);
    seen = events();
    EXPECT_TRUE(in_order(seen, "construct Level_Screen", "fade Level_Screen"));
    EXPECT_EQ(host_calls(), Lines{"showInterstitial"});
    frames(30);
    EXPECT_TRUE(in_order(events(), "release Level_Screen_1", "running Level_Screen"));

    // Paused, the game's time stands still: a fade begun just before does not end.
    frames(18);
    tap(179.34, 616.83);
    EXPECT_TRUE(has_line(events(), "construct Level_Screen_1"));
    call(game_, "onPause", "()V");
    EXPECT_EQ(events(), (Lines{"music pause", "sound pause_all"}));
    frames(1);
    const auto paused = picture();
    frames(60);
    EXPECT_EQ(events(), Lines{});
    EXPECT_TRUE(picture() == paused) << "the fade moved while paused";
    call(game_, "onResume", "()V");
    EXPECT_EQ(events(), (Lines{"music resume", "sound resume_all"}));
    frames(30);
    EXPECT_EQ(events(), (Lines{"release Level_Screen", "running Level_Screen_1"}));

    EXPECT_FALSE(picture() == paused);
    // A new visit to the examination starts with the cuff in the tray again.
    EXPECT_EQ(mismatches(picture(), {{282, 345, 246, 199, 160}, {57, 474, 58, 123, 200}}), Lines{});
}

TEST_F(NativeGameJvmTest, ALostContextGetsItsPictureBackWithoutRelaunching) {
    launch();
    frames(150);
    events();
    // A step too small to run a game frame draws the same scene again.
    call(game_, "setFixedStep", "(F)V", jfloat{1e-6f});
    frames(1);
    const auto before = picture();
    EXPECT_EQ(mismatches(before, {{10, 10, 145, 212, 255}, {245, 349, 108, 203, 106}}), Lines{});

    surface_.reset();
    std::string error;
    surface_ = EglSurface::create(kWidth, kHeight, error);
    ASSERT_TRUE(surface_) << error;
    call(game_, "onSurfaceCreated", "()V");
    call(game_, "onSurfaceChanged", "(II)V", jint{kWidth}, jint{kHeight});
    frames(1);
    EXPECT_EQ(events(), Lines{}) << "the game was started again";
    EXPECT_TRUE(picture() == before) << "the new context shows another picture";

    // The game goes on where it was.
    call(game_, "setFixedStep", "(F)V", jfloat{1.0f / 60});
    tap(550.33, 325.39);
    EXPECT_TRUE(has_line(events(), "construct Level_Screen"));
}

TEST_F(NativeGameJvmTest, ALaterSizeFitsTheSameGameIntoTheSurface) {
    launch();
    frames(150);
    events();
    // A wider surface: the game keeps its view and is drawn centred, black beside it.
    constexpr int kWide = kWidth + 192;
    surface_.reset();
    std::string error;
    surface_ = EglSurface::create(kWide, kHeight, error);
    ASSERT_TRUE(surface_) << error;
    call(game_, "onSurfaceCreated", "()V");
    call(game_, "onSurfaceChanged", "(II)V", jint{kWide}, jint{kHeight});
    frames(1);
    EXPECT_EQ(events(), Lines{});
    EXPECT_EQ(mismatches(surface_->read_pixels(),
                         {{10, 256, 0, 0, 0},
                          {kWide - 10, 256, 0, 0, 0},
                          {96 + 10, 10, 145, 212, 255},
                          {96 + 245, 349, 108, 203, 106}},
                         kWide),
              Lines{});
    // A finger on the surface lands on what is drawn under it: beside the
    // play button at the old place of the view, on it where it is drawn now.
    touch_pixel(0, 0, 275, 349);
    touch_pixel(1, 0, 275, 349);
    EXPECT_FALSE(has_line(events(), "construct Level_Screen"));
    touch_pixel(0, 0, 96 + 275, 349);
    EXPECT_TRUE(has_line(events(), "construct Level_Screen"));
}

TEST_F(NativeGameJvmTest, AHostMethodThatThrowsCostsTheGameNothing) {
    launch();
    frames(150);
    events();
    jstring method = env_->NewStringUTF("showInterstitial");
    call(activity_, "throwFrom", "(Ljava/lang/String;)V", method);
    env_->DeleteLocalRef(method);
    // The listener hears the bridge's lines right after the throw, with the VM watching.
    tap(550.33, 325.39);
    const Lines seen = events();
    EXPECT_TRUE(has_line(seen, "log show admob interstitial"));
    EXPECT_TRUE(in_order(seen, "construct Level_Screen", "fade Level_Screen"));
    EXPECT_EQ(host_calls(), Lines{"showInterstitial"});
    frames(30);
    EXPECT_EQ(events(), (Lines{"release HelloWorld", "running Level_Screen"}));
}

TEST_F(NativeGameJvmTest, BadCallsAndAMissingFolderAreRefusedAndTheGameGoesOn) {
    // Calls before there is a game do nothing.
    load_and_listen();
    events();
    touch_pixel(0, 0, 10, 10);
    key_up(4);
    call(game_, "onPause", "()V");
    call(game_, "onResume", "()V");
    frames(2);
    EXPECT_EQ(events(), Lines{});

    // No folder, then a folder with nothing in it: every picture is reported, none crashes.
    set_asset_folder(nullptr);
    EXPECT_EQ(events(), Lines{"log asset folder refused: null"});
    set_asset_folder("/nonexistent/assets");
    call(game_, "onSurfaceCreated", "()V");
    call(game_, "onSurfaceChanged", "(II)V", jint{0}, jint{kHeight});
    EXPECT_EQ(events(), Lines{"log surface of 0x512 pixels refused"});
    call(game_, "onSurfaceChanged", "(II)V", jint{kWidth}, jint{kHeight});
    call(game_, "setFixedStep", "(F)V", jfloat{1.0f / 60});
    frames(60);
    Lines seen = events();
    EXPECT_TRUE(has_line(seen, "running HelloWorld"));
    EXPECT_TRUE(has_line_starting(seen, "asset_missing "));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    touch_pixel(0, 0, nan, 100);
    touch_pixel(1, 0, 100, inf);
    touch_pixel(7, 0, 100, 100);  // hovering is no touch
    touch_pixel(4, 0, 100, 100);  // nor is a touch outside the view
    seen = events();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("log touch refused: pointer 0 at (nan", 0), 0u) << seen[0];
    EXPECT_EQ(seen[1].rfind("log touch refused: pointer 0 at (100, inf", 0), 0u) << seen[1];

    // A listener that throws loses its events, not the game.
    call(host_, "setThrowing", "(Z)V", jboolean{JNI_TRUE});
    touch_pixel(0, 1, 100, 100);
    touch_pixel(1, 1, 100, 100);
    call(host_, "setThrowing", "(Z)V", jboolean{JNI_FALSE});
    EXPECT_EQ(events().size(), 1u) << "the lift's line";

    // Without a listener nothing is told, and a new one hears what it missed.
    call(game_, "setListener", "(Lorg/littlesurgeon/game/NativeGame$Listener;)V", jobject{nullptr});
    touch_pixel(0, 2, 50, 60);
    touch_pixel(1, 2, 50, 60);
    EXPECT_EQ(events(), Lines{});
    call(host_, "listen", "()V");
    EXPECT_EQ(events(), Lines{"log x==>100.000000,y==>904.000000"});
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
