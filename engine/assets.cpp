#include "engine/assets.h"

#include <fstream>
#include <iterator>
#include <set>
#include <unordered_map>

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
constexpr std::streamoff kMaxAssetBytes = 64 << 20;

}  // namespace

void Assets::set_root(std::string folder) {
    state().root = std::move(folder);
    clear_caches();
}

const std::string& Assets::root() { return state().root; }

std::string Assets::full_path(std::string_view name) {
    std::string path = state().root;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

std::optional<std::vector<unsigned char>> Assets::read(std::string_view name) {
    std::ifstream in(full_path(name), std::ios::binary | std::ios::ate);
    if (!in) {
        report_missing(name);
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxAssetBytes) {
        report_missing(name, "too large");
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!in) {
        report_missing(name, "unreadable");
        return std::nullopt;
    }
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
        int w = 0, h = 0, channels = 0;
        if (stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h,
                                  &channels) &&
            w > 0 && h > 0) {
            // A header alone is not an image: decode once so a truncated file is caught.
            int dw = 0, dh = 0;
            if (stbi_uc* pixels = stbi_load_from_memory(
                    bytes->data(), static_cast<int>(bytes->size()), &dw, &dh, &channels, 4)) {
                stbi_image_free(pixels);
                info = {w, h, true};
            }
        }
        if (!info.ok) report_missing(name, "not a readable PNG image");
    }
    return images.emplace(name, info).first->second;
}

std::vector<unsigned char> Assets::decode_rgba(std::string_view name, int& width, int& height) {
    width = height = 0;
    auto bytes = read(name);
    if (!bytes) return {};
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width,
                                            &height, &channels, 4);
    if (!pixels) {
        report_missing(name, "not a readable PNG image");
        width = height = 0;
        return {};
    }
    std::vector<unsigned char> rgba(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return rgba;
}

}  // namespace engine
