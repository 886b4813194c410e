// Draws the engine's draw list with OpenGL ES 2: one shader pair, one dynamic
// vertex buffer, consecutive quads of one texture and blend in one draw call,
// textures premultiplied and trimmed to their visible part. It knows nothing
// of windows: a front end makes a context current and calls it; the same code
// serves the desktop, the browser (WebGL) and a host's GL surface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw_list.h"

namespace render {

/// An image as RGBA8 pixels, rows top to bottom, alpha not multiplied in.
struct Image {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
};

/// Hands over the decoded pixels of an image file; false when it is missing
/// or broken (the engine has reported it already).
using ImageSource = std::function<bool(const std::string& name, Image& image)>;

/// The engine's own decoding of an asset file.
bool decode_asset(const std::string& name, Image& image);

/// Where the view's screen lands on the output: output pixel = origin +
/// screen pixel × scale.
struct Placement {
    float x = 0, y = 0, scale = 1;
};

/// The placement that fits a screen of `screen` pixels into `output` pixels, centred.
Placement fit(engine::Size screen, engine::Size output);

/// What the last draw did.
struct DrawStats {
    int records = 0;
    /// Records that could not be drawn (their picture or font would not load).
    int skipped_records = 0;
    int quads = 0;
    int draw_calls = 0;
};

class Renderer {
public:
    /// A renderer whose images come from `source` (the engine's decoding when empty).
    explicit Renderer(ImageSource source = {});
    /// Deletes its GL objects; the context they were made in must be current.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Makes the shader, buffers and textures' common ground in the current
    /// context; false (with a log line) when the driver refuses.
    bool create_gl_objects();
    /// The context is gone with everything in it: forgets every GL object
    /// without deleting it. create_gl_objects() starts again; textures are
    /// made again when next drawn.
    void lose_context();
    bool has_gl_objects() const;

    /// Clears the `width` × `height` output to black and draws the list onto
    /// it, the view's screen fitted and centred.
    void draw(const engine::DrawList& list, int width, int height);
    /// The same at a given placement of the view's screen.
    void draw(const engine::DrawList& list, int width, int height, Placement placement);

    /// Makes the textures of these images now, so their first frame finds them.
    void load_images(const std::vector<std::string>& names);
    /// Releases every image texture but these.
    void keep_only_images(const std::vector<std::string>& names);

    const DrawStats& stats() const { return stats_; }
    /// Image and text textures held now.
    size_t texture_count() const;
    /// Whether an image's texture is held now.
    bool has_image(const std::string& name) const;

private:
    struct State;
    std::unique_ptr<State> state_;
    DrawStats stats_;
};

}  // namespace render
