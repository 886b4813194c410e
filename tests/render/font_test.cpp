// The engine's font library: lines measured for labels and rasterised for the
// renderer agree with each other, and a missing font is no font.
#include "engine/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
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

std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t big_endian_32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void put_big_endian_32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// The font with every character-map subtable pointing far past the end of the
// file (the table directory itself still in order).
std::vector<unsigned char> with_cmap_offsets_broken(std::vector<unsigned char> font) {
    const size_t tables = size_t{font[4]} << 8 | font[5];
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* record = &font[12 + i * 16];
        if (std::string(record, record + 4) != "cmap") continue;
        unsigned char* cmap = &font[big_endian_32(record + 8)];
        const size_t subtables = size_t{cmap[2]} << 8 | cmap[3];
        for (size_t k = 0; k < subtables; ++k) put_big_endian_32(cmap + 4 + k * 8 + 4, 0x10000000);
        return font;
    }
    ADD_FAILURE() << "no cmap table";
    return font;
}

// Broken fonts are missing assets: one log line and one report each, no
// font, and labels in them have no size (however often they are made).
TEST_F(FontTest, ABrokenFontIsAMissingAsset) {
    const std::vector<unsigned char> arial = read_file(std::string(ASSET_DIR) + "/arial.ttf");
    ASSERT_GT(arial.size(), 1000u);
    std::vector<unsigned char> header_only(arial.begin(), arial.begin() + 12);
    std::vector<unsigned char> truncated(arial.begin(), arial.begin() + arial.size() / 3);
    std::vector<unsigned char> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char>(i * 131 + 7);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"cmap_offsets.ttf", with_cmap_offsets_broken(arial)},
        {"empty.ttf", {}},
        {"header_only.ttf", header_only},
        {"truncated.ttf", truncated},
        {"garbage.ttf", garbage},
    };
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("broken_fonts_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
    }
    engine::Assets::set_root(dir.string());
    std::vector<std::string> logged, reported;
    engine::set_debug_log_sink([&](std::string_view line) { logged.emplace_back(line); });
    engine::Assets::set_observer([&](std::string_view file) { reported.emplace_back(file); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        reported.clear();
        for (int i = 0; i < 3; ++i) {
            auto label = engine::Label::create_with_ttf("Temperature 37.5", c.name, 40);
            EXPECT_EQ(label->content_size().width, 0);
            EXPECT_EQ(label->content_size().height, 0);
            label->set_string("W");
            EXPECT_EQ(label->content_size().width, 0);
        }
        EXPECT_EQ(engine::Font::find(c.name), nullptr);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.name), std::string::npos) << logged[0];
        EXPECT_EQ(reported, std::vector<std::string>{c.name});
    }
    engine::set_debug_log_sink(nullptr);
    engine::Assets::set_observer(nullptr);
    // The same bytes in memory are refused as well, and the good font is not.
    for (const auto& c : cases) EXPECT_EQ(engine::Font::from_bytes(c.bytes), nullptr) << c.name;
    EXPECT_NE(engine::Font::from_bytes(arial), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
