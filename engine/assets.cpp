#include "engine/assets.h"

#include <zlib.h>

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
    FileSource::Failure why = FileSource::Failure::not_found;
    auto bytes = state().source->read(name, why);
    if (!bytes) report_missing(name, failure_text(why));
    return bytes;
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
    ++state().generation;
}

unsigned Assets::cache_generation() { return state().generation; }

const ImageInfo& Assets::image(const std::string& name) {
    auto& images = state().images;
    if (auto it = images.find(name); it != images.end()) return it->second;
    ImageInfo info;
    if (auto bytes = read(name)) {
        info = image_from_bytes(bytes->data(), bytes->size());
        if (!info.ok) report_missing(name, "not a readable PNG image");
    }
    return images.emplace(name, info).first->second;
}

std::vector<unsigned char> Assets::decode_rgba(std::string_view name, int& width, int& height) {
    width = height = 0;
    auto bytes = read(name);
    if (!bytes) return {};
    std::vector<unsigned char> rgba =
        decode_rgba_bytes(bytes->data(), bytes->size(), width, height);
    if (rgba.empty()) report_missing(name, "not a readable PNG image");
    return rgba;
}

ImageInfo Assets::image_from_bytes(const unsigned char* data, size_t size) {
    ImageInfo info;
    if (size > static_cast<size_t>(kMaxAssetBytes)) return info;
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
    // What the size reading refuses is never decoded, so the two always agree on it.
    if (size > static_cast<size_t>(kMaxAssetBytes) || !png_is_whole(data, size)) return {};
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
