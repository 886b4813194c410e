// make-assets: writes the placeholder PNG of every line of the image manifest.
//
//   make-assets --manifest assets/manifest.tsv --font LiberationSans-Regular.ttf --out DIR
//
// Each image is made at exactly its manifest size; see assets/README.md for the columns.
// A bad manifest line or a file that cannot be written fails the run, with its location.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "label.h"
#include "manifest.h"
#include "placeholder.h"

namespace {

struct Options {
    std::filesystem::path manifest;
    std::filesystem::path font;
    std::filesystem::path out;
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        if (flag == "--manifest")
            options.manifest = argv[i + 1];
        else if (flag == "--font")
            options.font = argv[i + 1];
        else if (flag == "--out")
            options.out = argv[i + 1];
        else
            return std::nullopt;
    }
    if (argc % 2 == 0 || options.manifest.empty() || options.out.empty()) return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace make_assets;
    const std::optional<Options> options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: make-assets --manifest FILE.tsv [--font FILE.ttf] --out DIR\n");
        return 2;
    }

    const Manifest manifest = read_manifest(options->manifest);
    for (const std::string& error : manifest.errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!manifest.errors.empty()) return 1;

    // Without the font the pictures are still made, only without their names.
    std::optional<Font> font;
    if (!options->font.empty()) {
        font = Font::load(options->font);
        if (!font)
            std::fprintf(stderr, "make-assets: %s is not a readable font; writing no names\n",
                         options->font.string().c_str());
    }

    std::error_code ec;
    std::filesystem::create_directories(options->out, ec);
    if (ec) {
        std::fprintf(stderr, "make-assets: cannot create %s: %s\n", options->out.string().c_str(),
                     ec.message().c_str());
        return 1;
    }

    // The images are independent: paint and write them on every core.
    prepare_png_writing();
    const std::vector<ImageSpec>& images = manifest.images;
    std::vector<char> written(images.size(), 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < images.size();) {
            const Canvas canvas = paint_placeholder(images[i], font ? &*font : nullptr);
            written[i] =
                canvas.write_png(options->out / images[i].file, images[i].shape == Shape::full);
        }
    };
    {
        const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
        std::vector<std::jthread> workers;
        for (unsigned i = 0; i < cores; ++i) workers.emplace_back(work);
    }

    int failed = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (written[i]) continue;
        std::fprintf(stderr, "%s:%d: cannot write %s\n", options->manifest.string().c_str(),
                     images[i].line, (options->out / images[i].file).string().c_str());
        ++failed;
    }
    std::printf("make-assets: %zu images in %s\n", images.size() - std::size_t(failed),
                options->out.string().c_str());
    return failed == 0 ? 0 : 1;
}
