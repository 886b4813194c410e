// The web build reads property lists through web/compat/pugixml.hpp, pugixml's
// interface over rapidxml. Here the engine's reader runs over both XML parsers
// on the same bytes, and the two parses must agree: every value, its type and
// its bits, the warnings, and for a broken file the line of its error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/plist.h"
#include "tests/web/plist_description.h"
#include "tests/web/plist_over_rapidxml.h"

namespace {

namespace fs = std::filesystem;

// Draws its inputs from three places: files found on disk, a table of hand-written texts, and long
// texts built in a loop. For most of them native gives the expected description, over pugixml, and
// web_xml::parse_over_rapidxml the one under test, and the two strings must be equal. Where the
// parsers are known to part, or the rapidxml side has a limit of its own, the tests look at that
// side alone and ask for an error.
std::string native(std::string_view bytes) {
    return plist_description::describe(engine::plist::parse(bytes));
}

// Opened as binary so that line ends and any byte order mark reach both parsers unchanged. A file
// that cannot be opened reads as an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- Every property list the game ships and the engine's tests read ----------

struct FileCase {
    fs::path path;
    bool loads;  // the game's own files must load, not merely fail alike
};

// Runs while GoogleTest is listing the tests, before any of them starts, so a folder that cannot
// be opened stops the whole program there and not one test.
std::vector<FileCase> plist_files() {
    std::vector<FileCase> out;
    for (const auto& [dir, loads] : {std::pair{fs::path(PARTICLE_DIR), true},
                                     std::pair{fs::path(TEST_DATA_DIR), false}}) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".plist") out.push_back({entry.path(), loads});
        }
    }
    // A directory is listed in no fixed order; sorting keeps the tests in the same order on every
    // run.
    std::sort(out.begin(), out.end(),
              [](const FileCase& a, const FileCase& b) { return a.path < b.path; });
    return out;
}

class PlistFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(PlistFile, ReadsTheSameOverRapidxmlAsOverPugixml) {
    const FileCase& c = GetParam();
    const std::string bytes = read_file(c.path);
    const std::string expected = native(bytes);
    if (c.loads) {
        // A parse that worked begins with "dict {" and a failed one with "error at line". Without
        // this check, a game file that both parsers reject on the same line would pass. rfind with
        // position 0 tests only the start of the string.
        ASSERT_EQ(expected.rfind("dict {", 0), 0u) << c.path << "\n" << expected;
    }
    EXPECT_EQ(web_xml::parse_over_rapidxml(bytes).description, expected) << c.path;
}

// GoogleTest allows only letters, digits and underscores in a parameter's name, and the names must
// differ. The folder is included so that files of the same name in both folders do not clash:
// data/star-1.plist becomes data_star_1.
std::string test_name(const fs::path& path) {
    std::string name = path.parent_path().filename().string() + "_" + path.stem().string();
    for (char& ch : name) {
        // isalnum is undefined for negative values, which a plain char may hold for a byte outside
        // ASCII.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, PlistFile, ::testing::ValuesIn(plist_files()),
                         [](const auto& info) { return test_name(info.param.path); });

TEST(PlistFiles, AreThere) {
    // Six particle files and ten of test data when this was written; a wrong
    // folder would otherwise leave the table above empty, and passing.
    EXPECT_GE(plist_files().size(), 16u);
}

// --- The corners of XML a property list may hold --------------------------------

struct TextCase {
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits and underscores.
    const char* name;
    std::string text;
};

std::string in_plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "\n</dict>\n</plist>\n";
}

// A text belongs here only if both parsers give the same result, down to the line of an error; one
// they judge differently goes into kFaultsSeenDifferently. Entries that do not use in_plist need
// their own declaration, line ends or root element.
const TextCase kTexts[] = {
    {"entities", in_plist("<key>a &amp; b</key><string>&lt;&gt;&amp;&quot;&apos;</string>")},
    {"character_references",
     in_plist("<key>s</key><string>&#65;&#x42;&#xe9;&#233;&#x1F600;</string>")},
    {"unknown_entity_kept", in_plist("<key>s</key><string>&nbsp; &x; & a</string>")},
    {"cdata", in_plist("<key>s</key><string><![CDATA[<not> &amp; a tag]]></string>")},
    {"cdata_after_white_space", in_plist("<key>s</key><string>  <![CDATA[x]]></string>")},
    {"text_then_cdata", in_plist("<key>s</key><string>a<![CDATA[b]]></string>")},
    {"comment_inside_text", in_plist("<key>s</key><string>a<!-- no -->b</string>")},
    {"comments_between", in_plist("<!-- one --><key>n</key><!--two--><real>2</real>")},
    {"processing_instruction", in_plist("<?editor keep this?><key>n</key><real>2</real>")},
    {"white_space_only_string", in_plist("<key>s</key><string> \t\n </string>")},
    {"spaces_kept", in_plist("<key>s</key><string>  a  b  </string>")},
    {"empty_elements", in_plist("<key>s</key><string/><key>t</key><true /><key>f</key><false/>")},
    {"crlf_line_ends",
     "<?xml version=\"1.0\"?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n<key>s</key>\r\n"
     "<string>one\r\ntwo\rthree</string>\r\n<key>c</key><string><![CDATA[x\r\ny]]></string>\r\n"
     "<key>d</key><data>\r\naGVs\r\nbG8=\r\n</data>\r\n</dict>\r\n</plist>\r\n"},
    {"byte_order_mark", "\xEF\xBB\xBF" + in_plist("<key>n</key><integer>7</integer>")},
    {"utf8_text", in_plist("<key>n\xC3\xA4me</key><string>\xE2\x98\x85 star</string>")},
    {"doctype_with_internal_subset",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY boom \"BOOM\">\n]>\n"
     "<plist version=\"1.0\"><dict><key>s</key><string>&boom;</string></dict></plist>"},
    {"attributes", "<plist version='1.0' note=\"a > b\"><dict a=\"1\"><key k=\"v\">n</key>"
                   "<real x='y'>1.5</real></dict></plist>"},
    {"nesting", in_plist("<key>a</key><array><array><dict><key>b</key><array><integer>1</integer>"
                         "</array></dict></array><string>x</string></array>")},
    {"unknown_elements", in_plist("<key>w</key><foo><dict><key>x</key></dict></foo>"
                                  "<key>n</key><real>1</real>")},
    {"element_inside_text", in_plist("<key>s</key><string><b>x</b>y</string>")},
    {"numbers", in_plist("<key>a</key><real> 1e3 </real><key>b</key><integer>+12</integer>"
                         "<key>c</key><integer>1.5</integer><key>d</key><real>nan</real>")},
    {"two_root_elements", "<plist><dict><key>n</key><real>1</real></dict></plist><other/>"},
    // Broken files: both fail, on the same line.
    {"mismatched_tags", in_plist("<key>n</key>\n<integer>120</real>")},
    {"unclosed_at_end", "<?xml version=\"1.0\"?>\n<plist>\n<dict>\n<key>n</key>\n"},
    {"closing_tag_without_opening", "<plist>\n</dict>\n</plist>"},
    {"unterminated_comment", "<plist>\n<dict>\n<!-- never closed\n</dict></plist>"},
    {"zero_byte", std::string("<plist><dict><key>s</key><string>a\0b</string></dict></plist>", 59)},
    {"zero_byte_in_tag", std::string("<plist><di\0ct/></plist>", 22)},
    {"stray_less_than", in_plist("<key>s</key><string>a < b</string>")},
    {"stray_ampersand_in_attribute", "<plist v=\"a&b\"><dict/></plist>"},
    {"empty", ""},
    {"white_space_only", " \n\t\n"},
    {"comment_only", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n"},
    {"no_plist_element", "<dict><key>n</key><real>1</real></dict>"},
    {"root_not_a_dict", "<plist>\n<array/>\n</plist>"},
};

class PlistText : public ::testing::TestWithParam<TextCase> {};

// The expected side is worked out by native at run time, so the table holds no results. It shows
// that the two readers agree, not what either one makes of a text.
TEST_P(PlistText, ReadsTheSameOverRapidxmlAsOverPugixml) {
    const std::string& text = GetParam().text;
    EXPECT_EQ(web_xml::parse_over_rapidxml(text).description, native(text)) << text;
}

INSTANTIATE_TEST_SUITE_P(Texts, PlistText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Faults the two parsers see differently: pugixml lets some by (text outside
// the root element, a character reference that is not one) and places others
// elsewhere. Over rapidxml each is an error: never another dictionary.
const TextCase kFaultsSeenDifferently[] = {
    {"unterminated_attribute", "<plist version=\"1.0>\n<dict/></plist>"},
    {"text_before_root", "junk\n<plist><dict/></plist>"},
    {"text_after_root", "<plist><dict/></plist>\njunk"},
    {"character_reference_without_digits", in_plist("<key>s</key><string>&#xZZ;</string>")},
    {"character_reference_without_end", in_plist("<key>s</key><string>&#12 </string>")},
    {"character_reference_past_unicode", in_plist("<key>s</key><string>&#x110000;</string>")},
};

// A fixture of its own, although the parameter type is the same: every test of a fixture runs on
// every table given to it, and these texts would fail the equality test of PlistText.
class PlistFault : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlistFault, IsAnErrorOverRapidxml) {
    const std::string& text = GetParam().text;
    const web_xml::Outcome outcome = web_xml::parse_over_rapidxml(text);
    // Only the start is compared, since the line of such an error is not fixed here. What matters
    // is that no dictionary comes back.
    EXPECT_EQ(outcome.description.rfind("error at line ", 0), 0u) << outcome.description;
    EXPECT_FALSE(outcome.error.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, PlistFault, ::testing::ValuesIn(kFaultsSeenDifferently),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Size ----------------------------------------------------------------------

std::string flat_dict(int keys) {
    std::string body;
    for (int i = 0; i < keys; ++i) {
        body += "<key>k" + std::to_string(i) + "</key><real>" + std::to_string(i) + ".5</real>\n";
    }
    return in_plist(body);
}

// 1000 keys and their values, with plist and dict, are 2002 elements, which is still under the
// limit of 2048 that the last test goes past.
TEST(PlistSize, AThousandKeysReadTheSame) {
    const std::string text = flat_dict(1000);
    EXPECT_EQ(web_xml::parse_over_rapidxml(text).description, native(text));
}

TEST(PlistSize, NestingTooDeepForTheStackIsAnErrorNotACrash) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "<a>";
    const web_xml::Outcome outcome = web_xml::parse_over_rapidxml(text);
    EXPECT_EQ(outcome.description, "error at line 1");
    // The text is also broken for want of closing tags. Checking the wording shows that the
    // element limit stopped the parse, before the nesting could use up the stack.
    EXPECT_NE(outcome.error.find("Too many elements"), std::string::npos) << outcome.error;
}

TEST(PlistSize, TheElementLimitNamesTheLineOfTheElementPastIt) {
    std::string text = "<plist>\n<dict>\n";
    // Unlike the test above, this text is well formed and hardly nested, so the number of elements
    // is the only thing that can make it fail.
    for (int i = 0; i < 1100; ++i) text += "<key>k" + std::to_string(i) + "</key><true/>\n";
    text += "</dict>\n</plist>\n";
    // 2 + 2 * 1100 elements: the 2049th is the key on the 1025th line of keys.
    const web_xml::Outcome outcome = web_xml::parse_over_rapidxml(text);
    EXPECT_EQ(outcome.description, "error at line " + std::to_string(2 + 1024));
}

}  // namespace
