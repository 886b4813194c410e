// The packaged assets, read by file name through the installed file source (a
// folder unless a host installs its own). A file that is not there is reported
// once on the debug log and to the asset observer, and the caller gets an
// empty result it can go on with. Images are PNG or TIFF; a file carried
// inside another (a particle file's texture) can be held in memory under a
// name of its own and is then read like any other.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSource;

/// Size of a decoded image; zero for a missing or broken one.
struct ImageInfo {
    int width = 0;
    int height = 0;
    bool ok = false;
};

/// Told of each asset that could not be found or read.
using AssetObserver = std::function<void(std::string_view file)>;

class Assets {
public:
    /// Reads assets from a folder from now on.
    static void set_root(std::string folder);
    /// The folder set last (what a host's own source was installed over, if any).
    static const std::string& root();
    /// Reads assets through `source` from now on (null: the folder of root()).
    static void set_source(std::shared_ptr<const FileSource> source);
    /// The source assets are read through now (shared, so a reader on
    /// another thread keeps it while the game installs another).
    static std::shared_ptr<const FileSource> source();
    /// A local file path of an asset, for libraries that open files by path;
    /// empty when the source has none.
    static std::string full_path(std::string_view name);
    /// Reads a whole asset; reports it and returns nothing when it is missing.
    static std::optional<std::vector<unsigned char>> read(std::string_view name);
    /// Holds `bytes` as the asset `name`, which read() then returns instead of
    /// looking in the folder; forgotten with the caches.
    static void add_memory_file(std::string name, std::vector<unsigned char> bytes);
    /// Whether `name` is held in memory rather than read from the folder.
    static bool held_in_memory(std::string_view name);
    /// Reports a missing or unreadable asset (once per name).
    static void report_missing(std::string_view name, std::string_view why = "not found");
    /// Installs the observer of missing assets.
    static void set_observer(AssetObserver observer);
    /// The observer of missing assets now installed (to chain another in front of it).
    static const AssetObserver& observer();
    /// Forgets the cached image sizes, the loaded fonts, the files held in memory
    /// and the names already reported.
    static void clear_caches();
    /// Goes up with every clear_caches(), so caches kept elsewhere know to start again.
    static unsigned cache_generation();

    /// The pixel size of an image file, read once and cached.
    static const ImageInfo& image(const std::string& name);
    /// Decodes an image to RGBA8 pixels (for front ends that draw); empty on failure.
    static std::vector<unsigned char> decode_rgba(std::string_view name, int& width, int& height);

    // The same two readings over bytes already in memory (no file, no cache, no report):
    // what image() and decode_rgba() run on a file's bytes, and what the fuzzers feed.

    /// The pixel size of an image held in memory; not ok unless it is a whole PNG
    /// (every chunk there with its checksum right) or a TIFF whose first image
    /// libtiff can read as RGBA. Its pixels are not decoded.
    static ImageInfo image_from_bytes(const unsigned char* data, size_t size);
    /// Decodes an image held in memory to RGBA8 pixels; empty on failure, and for
    /// every image image_from_bytes() refuses.
    static std::vector<unsigned char> decode_rgba_bytes(const unsigned char* data, size_t size,
                                                        int& width, int& height);
};

}  // namespace engine
