#include "engine/assets.h"

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <unordered_map>

#include "engine/file_source.h"
#include "engine/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

namespace engine {
namespace {

struct State {
    std::string root = ".";
    std::shared_ptr<const FileSource> source = std::make_shared<FolderFileSource>(".");
    AssetObserver observer;
    std::set<std::string, std::less<>> reported;
    std::unordered_map<std::string, ImageInfo> images;
    std::unordered_map<std::string, std::vector<unsigned char>> memory_files;
    unsigned generation = 0;
};

State& state() {
    static State s;
    return s;
}

// Assets are larger than anything the game ships beyond this; refuse them.
constexpr size_t kMaxAssetBytes = FileSource::kMaxFileBytes;
// No picture of the game is anywhere near this many pixels; a file that claims
// more would inflate a few compressed megabytes into gigabytes when drawn.
constexpr long long kMaxImagePixels = 4096LL * 4096;

std::uint32_t big_endian_32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Whether a PNG file is whole: its signature, the header chunk first, every
// chunk complete with its checksum right, image data, and the end chunk. One
// pass over the bytes; decoding the pixels just to find a damaged file cost
// milliseconds an image on each screen's first build.
bool png_is_whole(const unsigned char* data, size_t size) {
    static const unsigned char kSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return false;
    bool image_data = false;
    for (size_t at = sizeof kSignature; size - at >= 12;) {
        const std::uint32_t length = big_endian_32(data + at);
        if (length > size - at - 12) return false;
        const unsigned char* type = data + at + 4;
        if (at == sizeof kSignature && std::memcmp(type, "IHDR", 4) != 0) return false;
        const uLong crc = crc32(0, type, static_cast<uInt>(length) + 4);
        if (crc != big_endian_32(type + 4 + length)) return false;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            // An empty first image-data chunk makes the decoder copy zero bytes
            // to a null buffer, which is undefined; no encoder writes one.
            if (length == 0 && !image_data) return false;
            image_data = true;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return image_data;
        at += size_t{length} + 12;
    }
    return false;
}

bool is_tiff(const unsigned char* data, size_t size) {
    return size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0);
}

const char* unreadable(const unsigned char* data, size_t size) {
    return is_tiff(data, size) ? "not a readable TIFF image" : "not a readable PNG image";
}

// libtiff reads through these from bytes in memory: a read never goes past
// the end, and the file cannot be written.
struct MemoryTiff {
    const unsigned char* data;
    toff_t size;
    toff_t at = 0;
};

tmsize_t tiff_read(thandle_t handle, void* buffer, tmsize_t length) {
    auto* m = static_cast<MemoryTiff*>(handle);
    if (length < 0 || m->at >= m->size) return 0;
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(length), m->size - m->at);
    std::memcpy(buffer, m->data + m->at, static_cast<size_t>(n));
    m->at += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t tiff_write(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t tiff_seek(thandle_t handle, toff_t offset, int whence) {
    auto* m = static_cast<MemoryTiff*>(handle);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return static_cast<toff_t>(-1);
    // Unsigned, so a seek before the start wraps far past the end, where every
    // read finds nothing.
    m->at = (whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0) + offset;
    return m->at;
}
int tiff_close(thandle_t) {
    return 0;
}
toff_t tiff_size(thandle_t handle) {
    return static_cast<MemoryTiff*>(handle)->size;
}
int tiff_map(thandle_t, void**, toff_t*) {
    return 0;
}
void tiff_unmap(thandle_t, void*, toff_t) {}

// An open TIFF over bytes in memory, closed with it. libtiff's messages are
// silenced: a broken file is reported once, as a missing asset.
class TiffReader {
public:
    TiffReader(const unsigned char* data, size_t size) : memory_{data, static_cast<toff_t>(size)} {
        static const bool quiet = [] {
            TIFFSetErrorHandler(nullptr);
            TIFFSetWarningHandler(nullptr);
            return true;
        }();
        (void)quiet;
        tiff_ = TIFFClientOpen("image", "rm", &memory_, tiff_read, tiff_write, tiff_seek,
                               tiff_close, tiff_size, tiff_map, tiff_unmap);
    }
    ~TiffReader() {
        if (tiff_) TIFFClose(tiff_);
    }
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    // The first image's size when libtiff can read it as RGBA, within the limit.
    bool size(int& width, int& height) {
        std::uint32_t w = 0, h = 0;
        char message[1024];
        if (!tiff_ || !TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &w) ||
            !TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &h) || w == 0 || h == 0 ||
            static_cast<long long>(w) * h > kMaxImagePixels || !TIFFRGBAImageOK(tiff_, message)) {
            return false;
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }

    // The first image as RGBA8, rows top to bottom, not premultiplied.
    std::vector<unsigned char> rgba(int width, int height) {
        std::vector<std::uint32_t> raster(static_cast<size_t>(width) * height);
        if (!TIFFReadRGBAImageOriented(tiff_, static_cast<std::uint32_t>(width),
                                       static_cast<std::uint32_t>(height), raster.data(),
                                       ORIENTATION_TOPLEFT, 0)) {
            return {};
        }
        std::vector<unsigned char> out(raster.size() * 4);
        for (size_t i = 0; i < raster.size(); ++i) {
            const std::uint32_t p = raster[i];
            const unsigned a = TIFFGetA(p);
            unsigned c[3] = {TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)};
            // libtiff hands alpha images back premultiplied; the game's textures
            // are drawn with straight alpha.
            if (a != 0 && a != 255) {
                for (unsigned& v : c) v = std::min(255u, (v * 255 + a / 2) / a);
            }
            out[i * 4] = static_cast<unsigned char>(c[0]);
            out[i * 4 + 1] = static_cast<unsigned char>(c[1]);
            out[i * 4 + 2] = static_cast<unsigned char>(c[2]);
            out[i * 4 + 3] = static_cast<unsigned char>(a);
        }
        return out;
    }

private:
    MemoryTiff memory_;
    TIFF* tiff_ = nullptr;
};

}  // namespace

void Assets::set_root(std::string folder) {
    state().source = std::make_shared<FolderFileSource>(folder);
    state().root = std::move(folder);
    clear_caches();
}

const std::string& Assets::root() { return state().root; }

void Assets::set_source(std::shared_ptr<const FileSource> source) {
    state().source = source ? std::move(source) : std::make_shared<FolderFileSource>(state().root);
    clear_caches();
}

std::shared_ptr<const FileSource> Assets::source() { return state().source; }

std::string Assets::full_path(std::string_view name) { return state().source->local_path(name); }

std::optional<std::vector<unsigned char>> Assets::read(std::string_view name) {
    const auto& memory = state().memory_files;
    if (!memory.empty()) {
        if (auto it = memory.find(std::string(name)); it != memory.end()) return it->second;
    }
    FileSource::Failure why = FileSource::Failure::not_found;
    auto bytes = state().source->read(name, why);
    if (!bytes) report_missing(name, failure_text(why));
    return bytes;
}

void Assets::add_memory_file(std::string name, std::vector<unsigned char> bytes) {
    state().images.erase(name);
    state().memory_files[std::move(name)] = std::move(bytes);
}

bool Assets::held_in_memory(std::string_view name) {
    const auto& memory = state().memory_files;
    return !memory.empty() && memory.count(std::string(name)) != 0;
}

void Assets::report_missing(std::string_view name, std::string_view why) {
    State& s = state();
    if (s.reported.find(name) != s.reported.end()) return;
    s.reported.emplace(name);
    log("asset %.*s: %.*s", static_cast<int>(name.size()), name.data(),
        static_cast<int>(why.size()), why.data());
    if (s.observer) s.observer(name);
}

void Assets::set_observer(AssetObserver observer) { state().observer = std::move(observer); }

const AssetObserver& Assets::observer() { return state().observer; }

void Assets::clear_caches() {
    state().reported.clear();
    state().images.clear();
    state().memory_files.clear();
    ++state().generation;
}

unsigned Assets::cache_generation() { return state().generation; }

const ImageInfo& Assets::image(const std::string& name) {
    auto& images = state().images;
    if (auto it = images.find(name); it != images.end()) return it->second;
    ImageInfo info;
    if (auto bytes = read(name)) {
        info = image_from_bytes(bytes->data(), bytes->size());
        if (!info.ok) report_missing(name, unreadable(bytes->data(), bytes->size()));
    }
    return images.emplace(name, info).first->second;
}

std::vector<unsigned char> Assets::decode_rgba(std::string_view name, int& width, int& height) {
    width = height = 0;
    auto bytes = read(name);
    if (!bytes) return {};
    std::vector<unsigned char> rgba =
        decode_rgba_bytes(bytes->data(), bytes->size(), width, height);
    if (rgba.empty()) report_missing(name, unreadable(bytes->data(), bytes->size()));
    return rgba;
}

ImageInfo Assets::image_from_bytes(const unsigned char* data, size_t size) {
    ImageInfo info;
    if (size > static_cast<size_t>(kMaxAssetBytes)) return info;
    if (is_tiff(data, size)) {
        int w = 0, h = 0;
        if (TiffReader(data, size).size(w, h)) info = {w, h, true};
        return info;
    }
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    // A header alone is not an image: a truncated or damaged file is caught by
    // walking its chunks, without decoding the pixels.
    if (stbi_info_from_memory(data, length, &w, &h, &channels) && w > 0 && h > 0 &&
        static_cast<long long>(w) * h <= kMaxImagePixels && png_is_whole(data, size)) {
        info = {w, h, true};
    }
    return info;
}

std::vector<unsigned char> Assets::decode_rgba_bytes(const unsigned char* data, size_t size,
                                                     int& width, int& height) {
    width = height = 0;
    if (size > static_cast<size_t>(kMaxAssetBytes)) return {};
    if (is_tiff(data, size)) {
        TiffReader tiff(data, size);
        int w = 0, h = 0;
        if (!tiff.size(w, h)) return {};
        std::vector<unsigned char> rgba = tiff.rgba(w, h);
        if (!rgba.empty()) width = w, height = h;
        return rgba;
    }
    // What the size reading refuses is never decoded, so the two always agree on it.
    if (!png_is_whole(data, size)) return {};
    int channels = 0, w = 0, h = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) ||
        static_cast<long long>(w) * h > kMaxImagePixels) {
        return {};
    }
    stbi_uc* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels) {
        width = height = 0;
        return {};
    }
    std::vector<unsigned char> rgba(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return rgba;
}

}  // namespace engine
