// A particle file's texture carried inside it: base64 of a PNG or TIFF file,
// gzip- or zlib-compressed or as it is. The embedded image wins over the
// named file; an embedded image that cannot be read is a missing asset.
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;

// A file that can't be opened gives an empty result and no error, because the iterator of a failed
// stream equals the end iterator at once.
Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed when the statement ends, so the text is on disk before the
// function returns and the engine can read it straight away.
void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Base64 in lines of 64 characters, as editors write it.
std::string base64(const Bytes& bytes) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each round turns three bytes into 24 bits and then into four digits. Bytes past the end
    // count as zero and their digits become '='. A last lone byte 0xFF gives n = 0xFF0000, digits
    // 63 and 48, so "/w==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned n = unsigned{bytes[i]} << 16 |
                           (i + 1 < bytes.size() ? unsigned{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0u);
        out += kDigits[n >> 18 & 63];
        out += kDigits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
        // A full line takes 65 characters with its newline, so the remainder is 64 at sizes 64,
        // 129 and so on. Digits come in fours and 64 is a multiple of four, so the test can't step
        // over that point.
        if (out.size() % 65 == 64) out += '\n';
    }
    return out;
}

// Deflated with a gzip wrapper (window bits 15 + 16) or a zlib one (15).
Bytes compress(const Bytes& bytes, int window_bits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound is asked for after deflateInit2 because it depends on the stream's settings, the
    // wrapper among them. The buffer has to hold the whole result, since deflate is called just
    // once.
    Bytes out(deflateBound(&z, bytes.size()) + 32);
    // Without ZLIB_CONST, zlib declares next_in as a pointer to non-const bytes, though deflate
    // only reads them.
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END means that all the input was taken and the trailer written. Z_OK here would
    // mean the output buffer was too small.
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Drops the unused tail, so that tests which cut the result short cut into real compressed
    // data and not into padding.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}
Bytes gzip(const Bytes& bytes) {
    return compress(bytes, 15 + 16);
}
Bytes zlib(const Bytes& bytes) {
    return compress(bytes, 15);
}

// A 3 x 2 picture with straight (unassociated) alpha: opaque red, green and
// blue over a half-transparent grey, a clear pixel and an opaque white.
const Bytes kPixels = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                       100, 100, 100, 128, 0, 0,   0, 0,   255, 255, 255, 255};

// The picture as a TIFF file written by libtiff: big-endian or little-endian,
// deflate-compressed or not.
Bytes tiff(const fs::path& scratch, bool big_endian, bool deflate) {
    // Every call writes the same scratch file over the last one. That works because the bytes are
    // read back before the function returns.
    const std::string path = (scratch / "picture.tif").string();
    // In libtiff's mode string the second letter is the byte order: 'b' is big-endian, not binary,
    // and 'l' is little-endian.
    TIFF* t = TIFFOpen(path.c_str(), big_endian ? "wb" : "wl");
    EXPECT_NE(t, nullptr);
    // EXPECT_NE records the failure but carries on, and the ASSERT macros can't be used in a
    // function that returns a value. Hence the explicit way out.
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 3);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Declares the fourth sample as alpha that the colours have not been multiplied by, which is
    // how kPixels is stored.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(t, TIFFTAG_COMPRESSION, deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    for (std::uint32_t row = 0; row < 2; ++row) {
        // A row is 3 pixels of 4 samples, 12 bytes, so row 1 is bytes 12 to 23 of kPixels. It is
        // copied because TIFFWriteScanline wants a buffer it may write to.
        Bytes line(kPixels.begin() + row * 12, kPixels.begin() + row * 12 + 12);
        EXPECT_EQ(TIFFWriteScanline(t, line.data(), row, 0), 1);
    }
    // Closing writes out the pending data and the TIFF directory, so it has to come before the
    // file is read back.
    TIFFClose(t);
    return read_file(path);
}

class EmbeddedTextureTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        // The base class points the asset root at TEST_DATA_DIR, so it must run before the root is
        // moved to this test's folder below.
        EngineTest::SetUp();
        // A folder of each test's own: CTest runs them side by side.
        dir_ = fs::path(testing::TempDir()) /
               ("embedded_textures_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "particles");
        // The pictures sit beside the particle files because a texture name is looked up in the
        // effect's own folder: "star.png" becomes "particles/star.png".
        fs::copy_file(fs::path(TEST_DATA_DIR) / "star.png", dir_ / "particles" / "star.png");
        fs::copy_file(fs::path(TEST_DATA_DIR) / "tool_40x20.png", dir_ / "particles" / "tool.png");
        engine::Assets::set_root(dir_.string());
        star_ = read_file(dir_ / "particles" / "star.png");
    }

    // A particle file in particles/ with this texture file name and data element.
    void write_effect(const std::string& file, const std::string& texture_file,
                      const std::string& data_element) {
        std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
            "<key>maxParticles</key><integer>20</integer>\n"
            "<key>particleLifespan</key><real>1</real>\n"
            "<key>duration</key><real>-1</real>\n"
            "<key>startParticleSize</key><real>8</real>\n";
        // An empty argument leaves its key out altogether. To have the key with an empty value,
        // pass "<string></string>": data_element is a whole element, tags included, so a test can
        // choose between string and data.
        if (!texture_file.empty())
            body += "<key>textureFileName</key><string>" + texture_file + "</string>\n";
        if (!data_element.empty()) body += "<key>textureImageData</key>" + data_element + "\n";
        write_file(dir_ / "particles" / file, body + "</dict></plist>\n");
    }

    void TearDown() override {
        EngineTest::TearDown();
        // The root leaves the folder before the folder is deleted, so it never names a directory
        // that is gone.
        engine::Assets::set_root(".");
        fs::remove_all(dir_);
    }

    fs::path dir_;
    // The PNG file's bytes, still encoded; the tests pack or damage copies of them.
    Bytes star_;
};

// n must not be greater than bytes.size(), or the range runs past the end.
Bytes first(const Bytes& bytes, size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + n);
}

std::string string_element(const Bytes& bytes) {
    return "<string>" + base64(bytes) + "</string>";
}

TEST_F(EmbeddedTextureTest, TheEmbeddedImageIsDrawnWhateverItsPacking) {
    // The PNG cases are compared with what the engine decodes from the plain file, so they check
    // the unpacking alone. The TIFF cases are compared with kPixels, which no decoder has touched.
    int star_width = 0, star_height = 0;
    const Bytes star_pixels =
        engine::Assets::decode_rgba_bytes(star_.data(), star_.size(), star_width, star_height);
    // An empty reference would make the comparisons below pass on an image that failed to decode.
    ASSERT_FALSE(star_pixels.empty());
    const struct {
        const char* name;
        std::string element;
        Bytes pixels;
        int width, height;
    } cases[] = {
        {"png_gzip", string_element(gzip(star_)), star_pixels, star_width, star_height},
        {"png_zlib", string_element(zlib(star_)), star_pixels, star_width, star_height},
        {"png_raw", string_element(star_), star_pixels, star_width, star_height},
        {"png_gzip_data", "<data>" + base64(gzip(star_)) + "</data>", star_pixels, star_width,
         star_height},
        {"tiff_gzip_little_endian_deflate", string_element(gzip(tiff(dir_, false, true))), kPixels,
         3, 2},
        {"tiff_raw_big_endian", string_element(tiff(dir_, true, false)), kPixels, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".plist";
        // The named file exists and is another picture: the embedded one wins.
        write_effect(file, "tool.png", c.element);
        auto effect = engine::ParticleSystem::create("particles/" + file);
        ASSERT_TRUE(effect->is_loaded());
        const std::string& texture = effect->config().texture;
        // An embedded image goes by a made-up asset name, the effect's path and the key, and that
        // name then works in image() and decode_rgba() like a file's.
        EXPECT_EQ(texture, "particles/" + file + ":textureImageData");
        const engine::ImageInfo& info = engine::Assets::image(texture);
        EXPECT_TRUE(info.ok);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        int width = 0, height = 0;
        const Bytes pixels = engine::Assets::decode_rgba(texture, width, height);
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);
        // Has to stop the test on a mismatch, because the loop below uses the same index for both
        // arrays.
        ASSERT_EQ(pixels.size(), c.pixels.size());
        // Straight alpha survives libtiff's premultiplied reading to within a step.
        for (size_t i = 0; i < pixels.size(); ++i)
            ASSERT_LE(std::abs(pixels[i] - c.pixels[i]), 1) << "byte " << i;
    }
    // Neither record is cleared between the cases, so a complaint from any one of them fails here.
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(log_lines.empty());
}

TEST_F(EmbeddedTextureTest, ABrokenEmbeddedImageIsAMissingAsset) {
    Bytes cut_gzip = gzip(star_);
    cut_gzip.resize(cut_gzip.size() / 2);
    Bytes bad_header = gzip(star_);
    bad_header[3] = 0xFF;  // reserved flag bits set
    Bytes damaged_png = star_;
    // Flips four bits of one byte in the middle. The signature and the length stay as they were,
    // so the file still looks like a PNG from outside.
    damaged_png[damaged_png.size() / 2] ^= 0x55;
    // The cases fail at different layers: the base64 text, the gzip or zlib stream, then the image
    // itself. Whole base64 has digits in fours, so one more "A" leaves six bits, too few for a
    // byte. The TIFF cut to 40 bytes can't hold its directory, whose entries take 12 bytes each.
    const struct {
        const char* name;
        std::string element;
    } cases[] = {
        {"bad_base64", "<string>H4sIAAAA*not*base64!</string>"},
        {"lone_base64_digit", "<string>" + base64(gzip(star_)) + "A</string>"},
        {"cut_gzip", string_element(cut_gzip)},
        {"bad_gzip_header", string_element(bad_header)},
        {"cut_zlib", string_element(first(zlib(star_), 20))},
        {"not_an_image", string_element(gzip(Bytes{'h', 'e', 'l', 'l', 'o'}))},
        {"damaged_png", string_element(gzip(damaged_png))},
        {"cut_tiff", string_element(first(tiff(dir_, false, false), 40))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records start empty for each case, so the counts of one below belong to this case
        // alone.
        missing.clear();
        log_lines.clear();
        const std::string file = std::string(c.name) + ".plist";
        write_effect(file, "star.png", c.element);
        auto effect = engine::ParticleSystem::create("particles/" + file);
        // The effect still runs, untextured; the named file is not fallen back on.
        ASSERT_TRUE(effect->is_loaded());
        const std::string name = "particles/" + file + ":textureImageData";
        EXPECT_EQ(effect->config().texture, name);
        EXPECT_EQ(missing, std::vector<std::string>{name});
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_NE(log_lines[0].find(name), std::string::npos) << log_lines[0];
        // Starting from -1 shows that the 0 checked below was written by the failed decode and is
        // not a leftover.
        int width = -1, height = -1;
        EXPECT_TRUE(engine::Assets::decode_rgba(name, width, height).empty());
        EXPECT_EQ(width, 0);
        EXPECT_FALSE(engine::Assets::image(name).ok);
        frames(30);
        EXPECT_GT(effect->particle_count(), 0);
        EXPECT_EQ(missing.size(), 1u);  // reported once, however often it is drawn
    }
}

TEST_F(EmbeddedTextureTest, WithoutEmbeddedDataTheNamedFileIsUsed) {
    // An absent key, an empty element and one with only white space all count as no data, so they
    // fall back on the name. Data that is present but broken does not.
    const struct {
        const char* name;
        std::string element;
    } cases[] = {
        {"no_key", ""},
        {"empty_string", "<string></string>"},
        {"blank_string", "<string>\n   \n</string>"},
        {"empty_data", "<data></data>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".plist";
        write_effect(file, "star.png", c.element);
        auto effect = engine::ParticleSystem::create("particles/" + file);
        ASSERT_TRUE(effect->is_loaded());
        EXPECT_EQ(effect->config().texture, "particles/star.png");
        EXPECT_TRUE(engine::Assets::image(effect->config().texture).ok);
    }
    // No data and no name: no texture at all.
    write_effect("plain.plist", "", "<string></string>");
    // The effect is a temporary that lives to the end of the statement, long enough for its
    // texture name to be compared.
    EXPECT_EQ(engine::ParticleSystem::create("particles/plain.plist")->config().texture, "");
    // Having no texture at all is not reported as a missing asset.
    EXPECT_TRUE(missing.empty());
}

}  // namespace
