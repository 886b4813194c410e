// Packaged assets: images give sprites their size, and a missing or broken
// file is reported once and leaves an empty node the game can go on with.
#include "engine/assets.h"

#include <string>
#include <vector>

#include "engine/sprite.h"
#include "engine_fixture.h"

namespace {

using engine::Size;
using engine_test::EngineTest;
using Names = std::vector<std::string>;

// Creates sprites and labels from good, missing and damaged files and checks the size they get and
// what is reported. The fixture gathers reported file names in missing and debug messages in
// log_lines, and the tests compare those lists as a whole, so an extra report fails as surely as
// an absent one. A file that cannot be used is remembered after its first report, and clearing the
// caches forgets that. The last tests call the asset functions directly for raw bytes, decoded
// pixels and paths.
class AssetsTest : public EngineTest {};

TEST_F(AssetsTest, ASpriteIsTheSizeOfItsImageAnchoredAtItsCentre) {
    auto sprite = engine::Sprite::create("tool_40x20.png");
    EXPECT_EQ(sprite->content_size(), (Size{40, 20}));
    EXPECT_EQ(sprite->anchor_point(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->image(), "tool_40x20.png");
    EXPECT_TRUE(missing.empty());
}

// why is a piece of text the log line must contain, which tells a file that is not there from one
// that cannot be decoded.
struct BadImageCase {
    const char* file;
    const char* why;
};

class BadImage : public AssetsTest, public ::testing::WithParamInterface<BadImageCase> {};

TEST_P(BadImage, GivesAZeroSizeSpriteAndOneReport) {
    const BadImageCase& c = GetParam();
    auto sprite = engine::Sprite::create(c.file);
    // The second sprite from the same file must fail the same way without adding a second report.
    auto another = engine::Sprite::create(c.file);
    EXPECT_EQ(sprite->content_size(), (Size{0, 0})) << c.file;
    EXPECT_EQ(another->content_size(), (Size{0, 0})) << c.file;
    EXPECT_EQ(missing, Names{c.file});
    // The debug log names the file and says what is wrong with it.
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_NE(log_lines[0].find(c.file), std::string::npos) << log_lines[0];
    EXPECT_NE(log_lines[0].find(c.why), std::string::npos) << log_lines[0];
    // Such a sprite still has a box: the point of its position.
    sprite->set_position(30, 40);
    // The zero-size box has equal edges, so the containment check has to include them for the
    // point to be inside.
    EXPECT_TRUE(sprite->bounding_box().contains_point({30, 40}));
}

INSTANTIATE_TEST_SUITE_P(Files, BadImage,
                         ::testing::Values(BadImageCase{"no_such_image.png", "not found"},
                                           BadImageCase{"truncated.png", "PNG"},
                                           BadImageCase{"not_an_image.png", "PNG"},
                                           BadImageCase{"damaged.png", "PNG"}),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

// The same name appears twice in the list because clearing the caches also drops the memory of
// what was already reported.
TEST_F(AssetsTest, ClearingTheCachesLetsAFileBeReportedAgain) {
    engine::Sprite::create("no_such_image.png");
    engine::Assets::clear_caches();
    engine::Sprite::create("no_such_image.png");
    EXPECT_EQ(missing, (Names{"no_such_image.png", "no_such_image.png"}));
}

TEST_F(AssetsTest, SwappingTheImageKeepsEverythingElse) {
    auto sprite = engine::Sprite::create("frame_a.png");
    sprite->set_position(10, 20);
    sprite->set_scale_x(0.75f);
    sprite->set_rotation(30);
    sprite->set_opacity(100);
    sprite->set_visible(false);
    // Every property is set away from its default first, so a swap that reset one of them would
    // show.
    sprite->set_anchor_point({1, 0});
    sprite->set_image("frame_b.png");
    EXPECT_EQ(sprite->content_size(), (Size{20, 10}));
    EXPECT_EQ(sprite->position(), (engine::Vec2{10, 20}));
    EXPECT_EQ(sprite->scale_x(), 0.75f);
    EXPECT_EQ(sprite->rotation(), 30);
    EXPECT_EQ(sprite->opacity(), 100);
    EXPECT_FALSE(sprite->is_visible());
    EXPECT_EQ(sprite->anchor_point(), (engine::Vec2{1, 0}));
    // Swapping to a missing image leaves a zero-size sprite, reported once.
    sprite->set_image("gone.png");
    // The old 20 by 10 size must not linger when the new image cannot be loaded.
    EXPECT_EQ(sprite->content_size(), (Size{0, 0}));
    EXPECT_EQ(missing, Names{"gone.png"});
}

// The label keeps its new text although nothing can be laid out with it. Changing the text asks
// for the font again, yet the list still holds one report.
TEST_F(AssetsTest, ALabelWithAMissingFontHasZeroSize) {
    auto label = engine::Label::create_with_ttf("Hello", "no_such_font.ttf", 40);
    EXPECT_EQ(label->content_size(), (Size{0, 0}));
    label->set_string("Longer text");
    EXPECT_EQ(label->content_size(), (Size{0, 0}));
    EXPECT_EQ(label->string(), "Longer text");
    EXPECT_EQ(missing, Names{"no_such_font.ttf"});
}

// The file exists but its contents are no font, and it is reported just like one that is absent.
TEST_F(AssetsTest, ALabelWithAFileThatIsNoFontHasZeroSize) {
    auto label = engine::Label::create_with_ttf("Hello", "not_an_image.png", 40);
    EXPECT_EQ(label->content_size(), (Size{0, 0}));
    EXPECT_EQ(missing, Names{"not_an_image.png"});
}

TEST_F(AssetsTest, ALabelWithAnEmptyOrTruncatedFontHasZeroSize) {
    // The font reader believes the file's table directory; these must be
    // refused before it reads past their end.
    for (const char* file : {"empty_font.ttf", "truncated_font.ttf"}) {
        // The list is emptied for each file, so the comparison below sees this file's report
        // alone.
        missing.clear();
        auto label = engine::Label::create_with_ttf("Hello", file, 40);
        EXPECT_EQ(label->content_size(), (Size{0, 0})) << file;
        EXPECT_EQ(missing, Names{file});
    }
}

TEST_F(AssetsTest, ReadingAMissingFileGivesNothingAndOneReport) {
    // read() returns an optional; the repeated call gives nothing again but stays silent.
    EXPECT_FALSE(engine::Assets::read("absent.bin"));
    EXPECT_FALSE(engine::Assets::read("absent.bin"));
    EXPECT_EQ(missing, Names{"absent.bin"});
    const auto bytes = engine::Assets::read("tool_40x20.png");
    ASSERT_TRUE(bytes);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so index 1 holds 'P'.
    EXPECT_EQ((*bytes)[1], 'P');
}

TEST_F(AssetsTest, DecodingGivesPixelsOrNothing) {
    // Starting at -1 shows that the decoder writes both sizes itself.
    int w = -1, h = -1;
    const auto pixels = engine::Assets::decode_rgba("tool_40x20.png", w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    // Four bytes a pixel, in the order red, green, blue, alpha: 40 * 20 * 4 = 3200 bytes. Index 0
    // is the first pixel's red and index 3 its alpha.
    ASSERT_EQ(pixels.size(), 40u * 20 * 4);
    EXPECT_EQ(pixels[0], 200);
    EXPECT_EQ(pixels[3], 255);
    EXPECT_TRUE(engine::Assets::decode_rgba("truncated.png", w, h).empty());
    // A failed decode sets the sizes to 0 and does not leave the 40 by 20 of the earlier image.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(missing, Names{"truncated.png"});
}

// The root may come with or without its closing slash, and exactly one slash ends up before the
// name. A space in the name is kept as it is.
TEST_F(AssetsTest, APathIsTheRootFolderAndTheName) {
    engine::Assets::set_root("/packaged/");
    EXPECT_EQ(engine::Assets::full_path("bg 02.mp3"), "/packaged/bg 02.mp3");
    engine::Assets::set_root("/packaged");
    EXPECT_EQ(engine::Assets::full_path("a.png"), "/packaged/a.png");
}

}  // namespace
