// Files that are there but broken: each is reported once and the whole game
// is still played to the end.
#include <gtest/gtest.h>

#include <string>

#include "fault_run.h"

namespace faults {
namespace {

/// One way to spoil one file.
struct Breakage {
    // Used for the asset folder and as the test's name, where GoogleTest allows only letters,
    // digits and underscores.
    const char* name;
    const char* file;
    /// The spoiled bytes, made from the good ones.
    std::string (*spoil)(const std::string& good);
};

// The cases reach different stages of loading. The 33 bytes kept in PngHeaderOnly are the PNG
// signature (8) and its IHDR chunk (25), so the image size can be read but no pixels follow.
const Breakage kBreakages[] = {
    {"TruncatedPng", "mainscreen_bg.png",
     [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"PngHeaderOnly", "l1_bg.png", [](const std::string& good) { return good.substr(0, 33); }},
    {"EmptyPng", "levelscreen_bg.png", [](const std::string&) { return std::string(); }},
    {"PngOfText", "ear_bg.png", [](const std::string&) { return std::string("not an image\n"); }},
    {"MalformedPlist", "ClearStars.plist",
     [](const std::string& good) {
         // The unclosed tags at the end make the XML malformed wherever the cut happens to fall.
         return good.substr(0, good.size() / 3) + "<key>oops</key><real>";
     }},
    {"EmptyPlist", "Stars.plist", [](const std::string&) { return std::string(); }},
    {"PlistWithoutDict", "lesar.plist",
     [](const std::string&) {
         // This one is well-formed XML; only the type of its root element is wrong.
         return std::string(
             "<?xml version=\"1.0\"?>\n<plist "
             "version=\"1.0\"><array><real>1</real></array></plist>\n");
     }},
    {"EmptyFont", "arial.ttf", [](const std::string&) { return std::string(); }},
    {"TruncatedFont", "arial.ttf", [](const std::string& good) { return good.substr(0, 100); }},
};

class BrokenAsset : public testing::TestWithParam<Breakage> {};

TEST_P(BrokenAsset, IsReportedAndTheGameGoesOn) {
    const Breakage& b = GetParam();
    AssetFolder folder(b.name);
    // The spoiled bytes are made from the good file, so a case keeps its meaning when the asset
    // itself changes.
    folder.write(b.file, b.spoil(AssetFolder::original(b.file)));
    driver::Options options;
    options.assets = folder.path();
    const GameRun run = run_game(options, whole_game_script());

    EXPECT_EQ(run.status, 0);
    // An exact match: one report for the spoiled file, however often the game asks for it, and
    // none for another file.
    EXPECT_EQ(run.missing(), std::vector<std::string>{b.file});
    EXPECT_EQ(run.screens(), whole_game_screens());
    EXPECT_EQ(run.nodes_left, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenAsset, testing::ValuesIn(kBreakages),
                         [](const testing::TestParamInfo<Breakage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace faults
