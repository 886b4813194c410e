// The fixed-height design resolution on the screens the game meets, and the
// conversion of touch positions from the view to GL space.
#include "engine/gl_view.h"
#include "engine_fixture.h"

namespace {

using engine_test::EngineTest;
// Only the director test needs the engine fixture. The tests of FixedHeight work on a view of
// their own, built for each screen in the device table, and check its visible size and the
// conversion of positions in both directions.
class ViewTest : public EngineTest {};

using engine::Size;
using engine::Vec2;

// The frame is in screen pixels, the visible size in design units.
struct ScreenCase {
    Size frame;
    Size visible;
};

class FixedHeight : public ::testing::TestWithParam<ScreenCase> {
protected:
    engine::RefPtr<engine::GLView> view() const {
        auto v = engine::GLView::create("test", GetParam().frame);
        v->set_design_resolution_size(768, 1024, engine::ResolutionPolicy::fixed_height);
        return v;
    }
};

TEST_P(FixedHeight, ShowsTheFullDesignHeightAndAWidthRoundedUp) {
    const auto v = view();
    // The scale is the frame height over 1024 and the width follows from it. 1080 by 2340 gives
    // 472.6, shown as 473; 480 by 800 gives 614.4, shown as 615, where rounding to the nearest
    // would give 614.
    EXPECT_EQ(v->visible_size(), GetParam().visible);
    EXPECT_EQ(v->visible_origin(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(v->scale(), GetParam().frame.height / 1024);
}

TEST_P(FixedHeight, ViewAndGLPositionsConvertBothWays) {
    const auto v = view();
    const Size frame = GetParam().frame;
    // The view's top left is GL's top left: y runs down in one and up in the other.
    EXPECT_EQ(v->convert_to_gl({0, 0}), (Vec2{0, 1024}));
    const Vec2 bottom_right = v->convert_to_gl({frame.width, frame.height});
    // Compared with the unrounded width: on the 1080 by 2340 screen the right edge converts to
    // 472.6, not to the visible 473.
    EXPECT_NEAR(bottom_right.x, frame.width / v->scale(), 1e-3);
    EXPECT_NEAR(bottom_right.y, 0, 1e-3);
    for (const Vec2 p : {Vec2{0, 0}, Vec2{123.5f, 456.25f}, Vec2{frame.width, frame.height},
                         Vec2{frame.width / 2, frame.height / 3}}) {
        const Vec2 back = v->convert_to_view(v->convert_to_gl(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FixedHeight,
    ::testing::Values(ScreenCase{{768, 1024}, {768, 1024}}, ScreenCase{{1080, 1920}, {576, 1024}},
                      ScreenCase{{1536, 2048}, {768, 1024}}, ScreenCase{{720, 1280}, {576, 1024}},
                      ScreenCase{{1200, 1920}, {640, 1024}}, ScreenCase{{1080, 2340}, {473, 1024}},
                      ScreenCase{{480, 800}, {615, 1024}}));

TEST_F(ViewTest, TheDirectorConvertsTouchesThroughItsView) {
    director().set_view(engine::GLView::create("test", {1080, 1920}));
    director().view()->set_design_resolution_size(768, 1024,
                                                  engine::ResolutionPolicy::fixed_height);
    // The middle of the screen at scale 1.875: 540 / 1.875 = 288 across, and 960 / 1.875 = 512
    // down, which is also 512 up from the bottom.
    const Vec2 gl = director().convert_to_gl({540, 960});
    EXPECT_FLOAT_EQ(gl.x, 288);
    EXPECT_FLOAT_EQ(gl.y, 512);
}

TEST(GLContextAttrs, AreKeptForTheNextSurface) {
    // The attributes are static, shared by the whole process, so the old ones are put back for the
    // tests that follow.
    const engine::GLContextAttrs before = engine::GLView::gl_context_attrs();
    engine::GLView::set_gl_context_attrs({8, 8, 8, 8, 24, 8});
    EXPECT_EQ(engine::GLView::gl_context_attrs(), (engine::GLContextAttrs{8, 8, 8, 8, 24, 8}));
    engine::GLView::set_gl_context_attrs(before);
}

}  // namespace
