// The property-list reader: every element type, the lenient handling of bad
// values, and the structural faults that make a file fail with its line.
#include "engine/plist.h"

#include <cmath>
#include <string>

#include "engine/assets.h"
#include "engine_fixture.h"

namespace {

namespace plist = engine::plist;
using engine_test::EngineTest;

// Tests feed text to plist::parse, from a data file or from an inline dictionary body, and read
// the result with number_or and text_or_empty. A result has a root when the file could be used,
// with warnings for what was dropped on the way; otherwise the root is empty and error and line
// say why.
class PlistTest : public EngineTest {
protected:
    /// Parses a file of the test data folder.
    static plist::ParseResult parse_file(const std::string& name) {
        const auto bytes = engine::Assets::read(name);
        // An unreadable file gives a result without a root, so the caller's check of the root
        // fails instead of a null pointer being read.
        if (!bytes) return {};
        // The view takes its length from the byte count, so a zero byte inside a binary file does
        // not end the text early.
        return plist::parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
    /// Parses the body of a root dictionary given inline.
    static plist::ParseResult parse_dict(const std::string& body) {
        return plist::parse("<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
                            "\n</dict>\n</plist>\n");
    }
    // Looks for a part of the message, which leaves the rest of its wording free to change.
    static bool warned_about(const plist::ParseResult& r, const std::string& word) {
        for (const auto& w : r.warnings) {
            if (w.find(word) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(PlistTest, ReadsEveryElementType) {
    const plist::ParseResult r = parse_file("all_types.plist");
    ASSERT_TRUE(r.root) << r.error << " at line " << r.line;
    EXPECT_TRUE(r.warnings.empty());
    const plist::Dict& d = *r.root;
    EXPECT_EQ(plist::text_or_empty(d, "configName"), "Stars & <sparks> \"big\" 'n'");
    EXPECT_EQ(plist::text_or_empty(d, "empty"), "");
    // text_or_empty gives the same answer for a missing key and an empty string; only the count
    // shows that the key was kept.
    EXPECT_TRUE(d.count("empty"));
    EXPECT_EQ(plist::number_or(d, "maxParticles"), 120);
    EXPECT_EQ(plist::number_or(d, "duration"), -1);
    EXPECT_EQ(plist::number_or(d, "speed"), 150);
    EXPECT_EQ(plist::number_or(d, "angle"), 0.15);
    EXPECT_EQ(plist::number_or(d, "on"), 1);
    // The default of 5 proves that the 0 was read from the file and is not the fallback.
    EXPECT_EQ(plist::number_or(d, "off", 5), 0);
    EXPECT_EQ(plist::text_or_empty(d, "bytes"), "hello");  // base64 with line breaks inside
    EXPECT_EQ(plist::text_or_empty(d, "when"), "2014-05-01T10:00:00Z");
    const auto* list = std::get_if<plist::Array>(&d.at("list").v);
    // get_if gives null when the value holds another type, so this has to stop the test before the
    // list is indexed.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].number(), -7);
    EXPECT_EQ((*list)[1].text(), "two");
    ASSERT_NE((*list)[2].dict(), nullptr);
    EXPECT_EQ(plist::number_or(*(*list)[2].dict(), "three"), 3);
}

TEST_F(PlistTest, BadValuesFallBackToTheirDefaultsAndTheFileStillLoads) {
    const plist::ParseResult r = parse_file("lenient.plist");
    ASSERT_TRUE(r.root) << r.error << " at line " << r.line;
    const plist::Dict& d = *r.root;
    EXPECT_EQ(plist::number_or(d, "emitterType"), 1);          // a <real>, as editors write it
    // 33 and the 2 below are arbitrary fallbacks: getting them back shows that the key reads as
    // missing, not as 0.
    EXPECT_EQ(plist::number_or(d, "maxParticles", 33), 33);    // <integer></integer>
    EXPECT_EQ(plist::number_or(d, "particleLifespan", 2), 2);  // <real>abc</real>
    // The unknown element is skipped with its whole subtree, and its key with it.
    EXPECT_FALSE(d.count("widget"));
    EXPECT_FALSE(d.count("x"));
    EXPECT_TRUE(warned_about(r, "foo"));
    // What follows is read as usual.
    EXPECT_EQ(plist::number_or(d, "angle"), 90);
    EXPECT_EQ(plist::number_or(d, "maxRadius"), 40);
}

// One spoiled file, the line its error must name, and a piece of text the error must contain.
struct BrokenCase {
    const char* file;
    int line;
    const char* says;
};

// PlistTest already brings in the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class BrokenFile : public PlistTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFile, FailsWithAnErrorAndItsLine) {
    const BrokenCase& c = GetParam();
    const plist::ParseResult r = parse_file(c.file);
    EXPECT_FALSE(r.root) << c.file;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.file << ": " << r.error;
    EXPECT_EQ(r.line, c.line) << c.file << ": " << r.error;
}

// Lines count from 1, even for an empty file. "ocument" leaves off the first letter so that the
// message may begin with a capital or not.
INSTANTIATE_TEST_SUITE_P(Files, BrokenFile,
                         ::testing::Values(BrokenCase{"broken_xml.plist", 5, "match"},
                                           BrokenCase{"no_plist_root.plist", 1, "<plist>"},
                                           BrokenCase{"root_not_dict.plist", 4, "<dict>"},
                                           BrokenCase{"empty_plist.plist", 2, "<dict>"},
                                           BrokenCase{"binary.plist", 1, "binary"},
                                           BrokenCase{"empty_file.plist", 1, "ocument"}),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST_F(PlistTest, TheLastOfTwoEqualKeysWins) {
    const plist::ParseResult r = parse_dict(
        "<key>speed</key><real>10</real><key>angle</key><real>1</real>"
        "<key>speed</key><real>20</real>");
    ASSERT_TRUE(r.root);
    // The later 20 replaces the 10, and the angle between the two is untouched.
    EXPECT_EQ(plist::number_or(*r.root, "speed"), 20);
    EXPECT_EQ(plist::number_or(*r.root, "angle"), 1);
    EXPECT_TRUE(warned_about(r, "duplicate"));
}

TEST_F(PlistTest, ADictOutOfStepDropsTheOrphansAndGoesOn) {
    const plist::ParseResult r = parse_dict(
        "<real>1</real>"                                   // a value with no key
        "<key>lonely</key><key>speed</key><real>5</real>"  // a key followed by a key
        "<key>angle</key><real>9</real>"
        "<key>last</key>");  // a key with no value at the end
    ASSERT_TRUE(r.root);
    // Only speed and angle have both a key and a value. A key followed by another key is dropped
    // and the second key takes the value, so 5 belongs to speed and not to lonely.
    EXPECT_EQ(r.root->size(), 2u);
    EXPECT_EQ(plist::number_or(*r.root, "speed"), 5);
    EXPECT_EQ(plist::number_or(*r.root, "angle"), 9);
    // One warning for each orphan: the value without a key, lonely, and last.
    EXPECT_EQ(r.warnings.size(), 3u);
}

TEST_F(PlistTest, KeysAreCaseSensitive) {
    const plist::ParseResult r = parse_dict("<key>gravityx</key><real>3</real>");
    ASSERT_TRUE(r.root);
    EXPECT_EQ(plist::number_or(*r.root, "gravityx"), 3);
    EXPECT_EQ(plist::number_or(*r.root, "gravityX", -1), -1);
}

struct NumberCase {
    const char* element;
    // NaN can serve as the marker because the getter is never expected to return it.
    double expected;  // NAN: the key reads as missing
};

class NumberGetter : public PlistTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberGetter, AcceptsAnyNumericElementAndNothingElse) {
    const NumberCase& c = GetParam();
    const plist::ParseResult r = parse_dict(std::string("<key>k</key>") + c.element);
    ASSERT_TRUE(r.root) << c.element;
    // No row expects -12345, so seeing it means that the getter fell back.
    const double got = plist::number_or(*r.root, "k", -12345);
    // NaN is not equal even to itself, so the marker has to be found with isnan and not with a
    // comparison.
    if (std::isnan(c.expected)) {
        EXPECT_EQ(got, -12345) << c.element;
    } else {
        EXPECT_DOUBLE_EQ(got, c.expected) << c.element;
    }
}

// The rows mark the edges of what counts as a number. Spaces around it, a plus sign and a fraction
// inside an integer element are accepted; a decimal comma, an empty element and 1e999, which is
// beyond a double, read as missing.
INSTANTIATE_TEST_SUITE_P(
    Elements, NumberGetter,
    ::testing::Values(
        NumberCase{"<real>0.15</real>", 0.15}, NumberCase{"<real>-1</real>", -1},
        NumberCase{"<real>1.5E+2</real>", 150}, NumberCase{"<real> 2.5 </real>", 2.5},
        NumberCase{"<real>+3</real>", 3}, NumberCase{"<integer>771</integer>", 771},
        NumberCase{"<integer>-4</integer>", -4}, NumberCase{"<integer>1.5</integer>", 1.5},
        NumberCase{"<true/>", 1}, NumberCase{"<false/>", 0},
        NumberCase{"<string>12.5</string>", 12.5}, NumberCase{"<string>abc</string>", NAN},
        NumberCase{"<real>abc</real>", NAN}, NumberCase{"<real></real>", NAN},
        NumberCase{"<integer></integer>", NAN}, NumberCase{"<real>0,15</real>", NAN},
        NumberCase{"<real>1e999</real>", NAN},
        // Not numbers a particle editor writes; reading them would poison every particle.
        NumberCase{"<real>nan</real>", NAN}, NumberCase{"<real>inf</real>", NAN},
        NumberCase{"<real>-infinity</real>", NAN}, NumberCase{"<string>NaN</string>", NAN},
        NumberCase{"<array><real>1</real></array>", NAN}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST_F(PlistTest, DeepNestingIsCutOffNotFollowed) {
    std::string deep;
    // Each of the 200 arrays is closed again, so the XML is well formed and depth is the only
    // thing wrong with it.
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    const plist::ParseResult r =
        parse_dict("<key>deep</key>" + deep + "<key>after</key><real>1</real>");
    ASSERT_TRUE(r.root);
    // Reading on after the cut needs the whole nested value to be skipped up to its last closing
    // tag; stopping inside it would lose this key.
    EXPECT_EQ(plist::number_or(*r.root, "after"), 1);
    EXPECT_TRUE(warned_about(r, "deep"));
}

TEST_F(PlistTest, NoExternalEntityIsResolved) {
    const plist::ParseResult r = plist::parse(
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE plist [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
        "<plist version=\"1.0\"><dict><key>configName</key><string>&secret;</string></dict>"
        "</plist>\n");
    // Either outcome passes: the reader may refuse the file or load it. If it loads, the name must
    // not contain "root", an account normally listed in the file that the entity points to.
    if (r.root) {
        EXPECT_EQ(plist::text_or_empty(*r.root, "configName").find("root"), std::string::npos);
    }
}

}  // namespace
