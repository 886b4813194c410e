// The engine's font library: lines measured for labels and rasterised for the
// renderer agree with each other, and a missing font is no font.
#include "engine/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets.h"
#include "engine/sprite.h"

namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Assets::set_root(ASSET_DIR); }
    void TearDown() override { engine::Assets::set_root("."); }
};

TEST_F(FontTest, LabelsAreMeasuredByTheFont) {
    const engine::Font* font = engine::Font::find("arial.ttf");
    ASSERT_NE(font, nullptr);
    auto label = engine::Label::create_with_ttf("Patient 1", "arial.ttf", 40);
    EXPECT_EQ(label->content_size(), font->measure("Patient 1", 40));
    // The line height is the size asked for; wider text is wider.
    EXPECT_NEAR(label->content_size().height, 40, 0.01);
    EXPECT_LT(font->measure("Patient", 40).width, label->content_size().width);
    EXPECT_EQ(font->measure("", 40).width, 0);
}

TEST_F(FontTest, ARenderedLineFillsItsMeasuredBox) {
    const engine::Font* font = engine::Font::find("arial.ttf");
    ASSERT_NE(font, nullptr);
    const engine::TextBitmap line = font->render("Hi .", 32);
    EXPECT_EQ(line.width, static_cast<int>(std::ceil(font->measure("Hi .", 32).width)));
    EXPECT_EQ(line.height, 32);
    EXPECT_NEAR(line.baseline, font->ascent(32), 0.5);
    ASSERT_EQ(line.coverage.size(), static_cast<size_t>(line.width * line.height));
    // Ink of the capital H reaches from near the baseline to near the cap height,
    // and nothing is drawn below the full stop's foot or above the line's glyphs.
    auto ink_in_row = [&](int y, int from, int to) {
        int ink = 0;
        for (int x = from; x < to; ++x)
            ink += line.coverage[static_cast<size_t>(y * line.width + x)];
        return ink;
    };
    EXPECT_GT(ink_in_row(line.baseline - 2, 0, line.width / 3), 0);
    EXPECT_GT(ink_in_row(line.baseline - 18, 0, line.width / 3), 0);
    EXPECT_EQ(ink_in_row(line.height - 1, 0, line.width), 0);
    EXPECT_EQ(ink_in_row(0, 0, line.width), 0);
}

TEST_F(FontTest, GlyphsCarryTheirPlaceAndAdvance) {
    const engine::Font* font = engine::Font::find("arial.ttf");
    ASSERT_NE(font, nullptr);
    const engine::Glyph space = font->glyph(' ', 40);
    EXPECT_EQ(space.width * space.height, 0);
    EXPECT_GT(space.advance, 0);
    const engine::Glyph l = font->glyph('l', 40), o = font->glyph('o', 40);
    EXPECT_GT(l.height, o.height);  // an ascender
    EXPECT_LT(l.top, o.top);        // which starts higher above the baseline
    EXPECT_LT(l.top, 0);
    EXPECT_EQ(l.coverage.size(), static_cast<size_t>(l.width * l.height));
    EXPECT_EQ(*std::max_element(l.coverage.begin(), l.coverage.end()), 255);
}

TEST_F(FontTest, AMissingFontIsNoFont) {
    EXPECT_EQ(engine::Font::find("no_such_font.ttf"), nullptr);
    EXPECT_EQ(engine::Font::find("no_such_font.ttf"), nullptr);
}

}  // namespace
