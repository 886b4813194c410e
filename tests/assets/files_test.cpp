// The built asset folder holds every file the screens load, in the form the engine reads:
// PNGs of their manifest size, MP3 sounds, well-formed particle property lists whose
// textures exist, and the font.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "asset_lists.h"

namespace asset_test {
namespace {

namespace fs = std::filesystem;

// Returns at most n bytes from the start of the file. A shorter file gives a shorter vector and
// one that cannot be opened gives an empty one, so callers check the size before they index into
// it.
std::vector<unsigned char> head_of(const fs::path& file, std::size_t n) {
    std::vector<unsigned char> bytes(n, 0);
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
    // A read that hits the end of the file fails the stream but still counts what it got. Cutting
    // to that count drops the zero padding, which would otherwise pass for file content.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Needs at + 3 to lie inside the vector. Each of the high bytes is widened before its shift,
// because a plain byte would promote to signed int and 0x80 or more shifted by 24 would not fit.
// The bytes 00 00 01 80 give 384.
std::uint32_t big_endian(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Lists the source folder, not the built one, so a particle file the build left out still has its
// name here and is found missing. The order is whatever the file system gives, and subfolders are
// not entered.
std::vector<std::string> plist_sources() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kSourceDir + "/particles"))
        if (entry.path().extension() == ".plist") names.push_back(entry.path().filename().string());
    return names;
}

// The names every screen loads, families expanded ("l1_eyes_0%d.png" with 1 and 2 ...).
std::vector<std::string> spec_images() {
    // These are compared exactly with the manifest's names, so unusual spellings, capitals and
    // hyphens, as in "cut_line-.png", have to stay as they are.
    std::vector<std::string> names = {
        // Title screen and patient select.
        "mainscreen_bg.png",
        "mainscreen_title.png",
        "mainscreen_play.png",
        "levelscreen_bg.png",
        "levelscreen_back_button.png",
        "l1.png",
        "l2.png",
        "l3.png",
        "l4.png",
        // Examination.
        "l1_bg.png",
        "l1_body.png",
        "l2_body.png",
        "l3_body.png",
        "l4_body.png",
        "l1_eyebrow.png",
        "l1_sad_lips.png",
        "l1_happy_lips.png",
        "l4_lips_01.png",
        "l4_lips_02.png",
        "penal.png",
        "pimple_dott.png",
        "pimple_dott_2.png",
        "red-dot.png",
        "Blood-_presure_tool.png",
        "Blood-_presure.png",
        "Blood-_presure_mitter_01.png",
        "Blood-_presure_mitter_02.png",
        "thermometer.png",
        "Heart_View_Panel_02.png",
        "ecg.png",
        "bood_pipe_tool.png",
        "blood_pipe.png",
        "blood_pipe_bandage.png",
        "oxyzen_mouth_tool.png",
        "oxyzen_mouth.png",
        "Heart_View_Light1.png",
        "Heart_View_Light_02.png",
        "Heart_View_Scener.png",
        "stethoscope_tool.png",
        "stethoscope.png",
        "Heart_Beat_Anima_01.png",
        "injection_tool.png",
        "injection_02.png",
        "tourch_tool.png",
        "tourch_1.png",
        "ear_drop_tool.png",
        "ear_drop.png",
        // Incision.
        "stomuch_section_part_02_bg.png",
        "cut_line-.png",
        "spirit_dot.png",
        "cut.png",
        "cut_022.png",
        "tool_pnl.png",
        "spirit_tool.png",
        "L1_02_cutter_tool.png",
        "L1_02_cutter.png",
        "L1_02_scissors_01.png",
        "L1_02_scissors_02.png",
        "L1_02_scissors_03_desk.png",
        "L1_02_scissors_04_desk.png",
        // Treatments.
        "stomuch_section_part_03_bg.png",
        "Endoscopy_tool.png",
        "Endoscopy.png",
        "tool_02_tool.png",
        "tool_02.png",
        "coin.png",
        "3333.png",
        "dirty_part.png",
        "heart_section_part_03_bg.png",
        "heart_23_1.png",
        "heart_23_2.png",
        "heart_23_3.png",
        "heart_23_4.png",
        "heart_23_5.png",
        "heart_23_6.png",
        "tool_1_tool.png",
        "scissor_tool.png",
        "scissor_open.png",
        "scissor_close.png",
        "tool_03.png",
        "tool_04.png",
        "cream_23.png",
        "1b.png",
        "1b-copy.png",
        "1c.png",
        "1c-copy.png",
        "cut_01.png",
        "cut_01_01.png",
        "cut_02.png",
        "cut_02_02.png",
        "tool_03_stud.png",
        "tool_04_stud.png",
        "cream_part_001.png",
        "cream_part_23.png",
        "Layer-4.png",
        "lung-ok.png",
        "lazer_tool.png",
        "lazer.png",
        "lazer-light.png",
        "cream.png",
        "dirt.png",
        "bump-back.png",
        "bump.png",
        "cream_part_2.png",
        "ear_bg.png",
        "l4_tool_01.png",
        "EarView_useWatertool.png",
        "l4_tool_2.png",
        "l4_tool_03.png",
        "EarView_laser.png",
        "EarView_laserlight2.png",
        "tweezer_tool.png",
        "EarView_pimple-copy-3.png",
        "lower-cut.png",
        "becteria_1.png",
        "becteria_2.png",
        "becteria_3.png",
        "becteria_4.png",
        // Closing.
        "soi_desk_04.png",
        "bendage.png",
        "bandage_part.png",
        "soi.png",
    };
    // Adds the pattern filled in with each number from first to last, both included. The pattern
    // goes to snprintf as its format, so it must take exactly one int.
    auto family = [&names](const char* pattern, int first, int last) {
        for (int i = first; i <= last; ++i) {
            // snprintf cuts a longer name to 95 characters instead of overrunning; the longest one
            // made below has 34.
            char name[96];
            std::snprintf(name, sizeof name, pattern, i);
            names.emplace_back(name);
        }
    };
    family("l1_eyes_0%d.png", 1, 2);
    family("Heart_View_Scener_animation_0%d.png", 1, 7);
    // %02d pads to two digits, giving dirty_part_01.png up to dirty_part_15.png. The patterns with
    // a literal 0 before %d only suit single digits: a 10 would come out as 010.
    family("dirty_part_%02d.png", 1, 15);
    family("EarView_water_%d.png", 1, 3);
    family("l4_tool2_dirty_%d.png", 1, 5);
    // This family counts from 0, so it adds five names, cut-copy_0.png to cut-copy_4.png.
    family("cut-copy_%d.png", 0, 4);
    return names;
}

// Spaces belong to the names. They survive the sound list because its rows are split at tabs only.
const std::vector<std::string> kSpecSounds = {
    "bg 02.mp3",           "Button.mp3",       "level omplete sound.mp3",
    "Pimple Burst.mp3",    "MakeUp_Items.mp3", "Mask.mp3",
    "Complete.mp3",        "Twizzer.mp3",      "towel touch.mp3",
    "heart beat sound.mp3"};

const std::vector<std::string> kSpecParticles = {"ClearStars.plist", "CleanStars.plist",
                                                 "Stars.plist",      "lesar.plist",
                                                 "Smoke_2.plist",    "dust.plist"};

// Checks one direction only: the manifest may hold images that no screen names. Every missing name
// is reported in one run, since a failed EXPECT does not end the loop.
TEST(SpecNames, EveryImageTheScreensLoadIsInTheManifest) {
    for (const std::string& name : spec_images())
        EXPECT_TRUE(manifest_sizes().contains(name)) << name << " is missing from manifest.tsv";
}

TEST(SpecNames, EverySoundTheScreensPlayIsInTheSoundList) {
    const std::vector<std::string> listed = sound_files();
    const std::set<std::string> have(listed.begin(), listed.end());
    for (const std::string& name : kSpecSounds) EXPECT_TRUE(have.contains(name)) << name;
}

// Looks at the source folder alone. The built copies are covered by the particle test further
// down, which walks the same listing, so a name found here is also checked there.
TEST(SpecNames, EveryParticleFileIsWritten) {
    const std::vector<std::string> written = plist_sources();
    const std::set<std::string> have(written.begin(), written.end());
    for (const std::string& name : kSpecParticles) EXPECT_TRUE(have.contains(name)) << name;
}

// Reads just the first 24 bytes of each file: the signature in bytes 0 to 7, the chunk name at 12,
// the width at 16 and the height at 20. The pixel data is left to the decoding test.
TEST(BuiltImages, EachIsAPngOfItsManifestSize) {
    // A manifest that cannot be opened yields no rows, and the loop below would then pass without
    // checking anything.
    ASSERT_GT(manifest_sizes().size(), 100u);
    for (const auto& [name, size] : manifest_sizes()) {
        const fs::path file = fs::path(kAssetDir) / name;
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::vector<unsigned char> head = head_of(file, 24);
        // The fixed offsets below reach up to byte 23, so a shorter file has to stop the test
        // here.
        ASSERT_EQ(head.size(), 24u) << file;
        static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                                    '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(kSignature.begin(), kSignature.end(), head.begin())) << file;
        EXPECT_EQ(std::string(head.begin() + 12, head.begin() + 16), "IHDR") << file;
        // The cast matches the unsigned value read from the file; a negative manifest width would
        // wrap to a huge number and fail the comparison.
        EXPECT_EQ(big_endian(head, 16), std::uint32_t(size.w)) << name << " width";
        EXPECT_EQ(big_endian(head, 20), std::uint32_t(size.h)) << name << " height";
    }
}

// Goes past the header and decodes each file, so damage in the image data shows up here even when
// the first 24 bytes are right.
TEST(BuiltImages, EachDecodesWhole) {
    for (const auto& [name, size] : manifest_sizes()) {
        const std::string file = kAssetDir + "/" + name;
        int w = 0, h = 0, channels = 0;
        // The final 4 asks for four channels per pixel in the result, while channels still
        // receives the number stored in the file. That is why the opacity check below can expect
        // 3.
        stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
        EXPECT_NE(pixels, nullptr) << name << ": " << stbi_failure_reason();
        EXPECT_EQ(w, size.w) << name;
        EXPECT_EQ(h, size.h) << name;
        // Only names ending in _bg.png are held to three channels, that is, no alpha. After a
        // failed decode the check is skipped, as the failure is already reported.
        if (pixels && name.ends_with("_bg.png")) {
            EXPECT_EQ(channels, 3) << name << " should be opaque";
        }
        // The checks above are all EXPECTs, so no failure leaves the loop before this line and
        // each decoded image is freed.
        stbi_image_free(pixels);
    }
}

// The names come from the source list and the files from the built folder, so a listed sound that
// was not built fails.
TEST(BuiltSounds, EachIsAnMp3) {
    for (const std::string& name : sound_files()) {
        const fs::path file = fs::path(kAssetDir) / name;
        // Must come before the size check, because file_size throws when the file does not exist.
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_GT(fs::file_size(file), 1000u) << file;
        const std::vector<unsigned char> head = head_of(file, 3);
        ASSERT_EQ(head.size(), 3u) << file;
        const bool id3 = head[0] == 'I' && head[1] == 'D' && head[2] == '3';
        // Without a tag the file must open on a frame header, whose first 11 bits are set: a full
        // 0xFF, then the top three bits of the next byte. FF FB passes, since FB & E0 is E0; FF 1B
        // does not.
        const bool frame = head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || frame) << name << " does not start like an MP3";
    }
}

TEST(BuiltFont, ArialIsATrueTypeFont) {
    const std::vector<unsigned char> head = head_of(fs::path(kAssetDir) / "arial.ttf", 4);
    // Covers a missing font too, for which head_of returns no bytes.
    ASSERT_EQ(head.size(), 4u);
    EXPECT_EQ(big_endian(head, 0), 0x00010000u);
}

// The root dict of a particle file as key -> value element; the pairs must alternate.
std::map<std::string, pugi::xml_node> plist_dict(const pugi::xml_document& doc,
                                                 const std::string& name) {
    // The values are handles into doc and do not own their nodes, so the map may only be used
    // while doc is alive.
    std::map<std::string, pugi::xml_node> out;
    // If either element is missing, pugixml gives back a null node with no children. The map then
    // stays empty and the caller reports each required key as absent.
    const pugi::xml_node dict = doc.child("plist").child("dict");
    EXPECT_TRUE(dict) << name << ": no <plist><dict> root";
    std::string key;
    for (pugi::xml_node node : dict.children()) {
        // Text and comments between the elements take no part in the pairing of keys and values.
        if (node.type() != pugi::node_element) continue;
        if (std::string(node.name()) == "key") {
            // key is non-empty only while a name waits for its value, so two <key> elements in a
            // row are caught here.
            EXPECT_TRUE(key.empty()) << name << ": key '" << key << "' has no value";
            key = node.text().get();
            EXPECT_FALSE(out.contains(key)) << name << ": key '" << key << "' twice";
        } else {
            EXPECT_FALSE(key.empty()) << name << ": <" << node.name() << "> without a key";
            // For a repeated key the later value replaces the earlier one, after the repeat has
            // been reported.
            out[key] = node;
            // Emptying the name marks the pair as complete; without this the next <key> would be
            // reported as following one with no value.
            key.clear();
        }
    }
    return out;
}

TEST(BuiltParticles, EachIsAWellFormedParticlePlist) {
    // The effects that follow a held tool emit for good; the others are one-shot bursts.
    const std::set<std::string> looping = {"lesar.plist", "Smoke_2.plist"};
    // These keys must be present, whatever they hold. Only the duration, the texture name, the
    // particle count and the lifespan have their values checked as well.
    const std::vector<std::string> required = {"emitterType",
                                               "maxParticles",
                                               "duration",
                                               "particleLifespan",
                                               "angle",
                                               "angleVariance",
                                               "speed",
                                               "gravityx",
                                               "gravityy",
                                               "startParticleSize",
                                               "finishParticleSize",
                                               "startColorRed",
                                               "startColorGreen",
                                               "startColorBlue",
                                               "startColorAlpha",
                                               "finishColorRed",
                                               "finishColorGreen",
                                               "finishColorBlue",
                                               "finishColorAlpha",
                                               "blendFuncSource",
                                               "blendFuncDestination",
                                               "textureFileName"};
    const std::vector<std::string> names = plist_sources();
    // With no names the loop would have nothing to check and the test would pass.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const fs::path file = fs::path(kAssetDir) / name;
        ASSERT_TRUE(fs::exists(file)) << file;
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
        // A file that does not parse ends the whole test, so particle files after it are not
        // looked at in that run.
        ASSERT_TRUE(parsed) << name << ": " << parsed.description() << " at byte " << parsed.offset;
        const auto dict = plist_dict(doc, name);
        for (const std::string& key : required)
            EXPECT_TRUE(dict.contains(key)) << name << ": no " << key;
        // The loop above has already reported these keys if absent. at() would throw on them, so
        // the value checks are left out and the next file is taken.
        if (!dict.contains("textureFileName") || !dict.contains("duration")) continue;

        const std::string texture = dict.at("textureFileName").text().get();
        EXPECT_TRUE(fs::exists(fs::path(kAssetDir) / texture)) << name << ": texture " << texture;
        // Being in the manifest also brings the texture under the image tests, which check its
        // size and decode it.
        EXPECT_TRUE(manifest_sizes().contains(texture)) << name << ": texture " << texture;

        // Text that is not a number reads as 0, which fails both branches below: it is neither
        // negative nor above 0.
        const double duration = dict.at("duration").text().as_double();
        if (looping.contains(name)) {
            // A negative duration means endless emission, so -1 passes here, while 0.5 would pass
            // only as a burst.
            EXPECT_LT(duration, 0) << name << " follows a tool and must emit for good";
        } else {
            EXPECT_TRUE(duration > 0 && duration <= 1) << name << " must be a short burst";
        }
        // Unreadable text reads as 0 here too, so it fails this check and the lifespan check
        // below.
        EXPECT_GE(dict.at("maxParticles").text().as_int(), 1) << name;
        EXPECT_GT(dict.at("particleLifespan").text().as_double(), 0) << name;
    }
}

}  // namespace
}  // namespace asset_test
