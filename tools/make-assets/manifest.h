// The image manifest (assets/manifest.tsv): which PNG files to make, their pixel size,
// colour and shape.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shapes.h"

namespace make_assets {

/// A straight-alpha colour, 0 to 255 per channel.
struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// Where in a larger canvas the shape is drawn: centre and size in pixels, y up from the
/// image's bottom edge (for a full-screen canvas these are design units).
struct Area {
    double cx = 0, cy = 0, w = 0, h = 0;
};

/// One line of the manifest.
struct ImageSpec {
    std::string file;
    int width = 0;
    int height = 0;
    Colour colour;
    Shape shape = Shape::rect;
    std::optional<Area> area;  // none: the shape fills the whole image
    int line = 0;              // line in the manifest, for messages
};

/// The images of a manifest, or the problems found in it (each "file:line: message").
struct Manifest {
    std::vector<ImageSpec> images;
    std::vector<std::string> errors;
};

/// Reads a manifest; every bad line is reported, none stops the reading.
Manifest read_manifest(const std::filesystem::path& path);

}  // namespace make_assets
