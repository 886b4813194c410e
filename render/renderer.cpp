/*
 * Draws a list of tinted, textured quads with OpenGL ES 2. Each draw first turns the records into
 * vertices and batches in list order, then uploads the vertices in one go and issues one GL call
 * per batch. Textures for images and texts are made when first needed and kept in State, beside
 * the frame number by which texts age. create_gl_objects must have succeeded before a draw shows
 * anything, and must run again after lose_context. The GL context has to be current for the
 * methods that make, use or delete GL objects.
 */
#include "render/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets.h"
#include "engine/font.h"
#include "engine/log.h"

namespace render {
namespace {

using engine::Color4F;
using engine::DrawList;
using engine::DrawQuad;
using engine::DrawRecord;
using engine::TextureRef;
using engine::Vec2;

// Vertices are output pixels (y down); the shader maps them onto the viewport.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x * u_scale.x - 1.0, 1.0 - a_position.y * u_scale.y, 0.0, 1.0);
}
)";

// Textures hold premultiplied colour, and so do the vertex colours of
// alpha-weighted blending: one multiplication serves every blend pair.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Bound to the shader's names before linking, so draw can use them without asking GL for
// locations.
constexpr GLuint kPositionAttribute = 0, kUvAttribute = 1, kColorAttribute = 2;

// Goes to GL as it lies in memory, 20 bytes a vertex. A changed field must be matched by the
// attribute pointers in draw.
struct Vertex {
    float x, y, u, v;
    unsigned char r, g, b, a;
};

// Quads per draw call: what 16-bit indices reach.
constexpr int kMaxBatchQuads = 65536 / 4;
// Texts are kept this many frames after they were last drawn, so a label
// that blinks is not rasterised again every time it shows.
constexpr std::uint64_t kTextFrames = 120;
// A label taller than this on the output is rendered at this height and stretched over its quad.
constexpr int kMaxTextPixels = 512;
// Large pictures are cut into cells this big, and the cells that are wholly
// transparent are not drawn: most overlays cover the screen but show little.
constexpr int kCell = 32;
// Kept areas with fewer texels than this are drawn as one piece.
constexpr long kCutAbove = 128 * 128;

// A part of an image that is drawn, in texels of the whole image.
struct Piece {
    // x1 and y1 lie just past the part, so its width is x1 - x0.
    int x0, y0, x1, y1;
};

// How a texture is sampled. Changing it while drawing is costly (a software
// rasteriser finishes the drawing queued so far), so it is chosen once a
// frame: nearest when every quad of the frame shows it at one texel a pixel.
struct Sampling {
    // What the GL texture is set to now. It starts as linear because make_texture sets that
    // filter, and the two must agree or a needed change would be left out.
    GLint current = GL_LINEAR;
    GLint wanted = GL_NEAREST;
    std::uint64_t frame = 0;

    // The first use in a frame goes back to nearest; a single inexact quad then makes it linear
    // for the whole frame, whatever exact quads follow. draw applies the outcome only after all
    // quads have been collected.
    void use(std::uint64_t now, bool exact) {
        if (frame != now) frame = now, wanted = GL_NEAREST;
        if (!exact) wanted = GL_LINEAR;
    }
};

// A finished entry has an id and its sizes and pieces; an entry marked failed is skipped without
// another attempt. Both sizes are needed because a quad covers the whole image while the texture
// holds only the kept part.
struct ImageTexture {
    GLuint id = 0;
    bool failed = false;
    int width = 0, height = 0;           // the whole image
    int ax = 0, ay = 0, aw = 0, ah = 0;  // the part kept in the texture
    std::vector<Piece> pieces;
    Sampling sampling;
};

// An id of 0 records a text that could not be rendered.
struct TextTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    std::uint64_t last_drawn = 0;
    Sampling sampling;
};

// A run of consecutive quads with one texture and one blend pair. The sampling pointer leads into
// the texture maps or to the white texture's entry; it stays good while batches are collected
// because an unordered_map does not move its elements when others are added.
struct Batch {
    GLuint texture = 0;
    Sampling* sampling = nullptr;
    GLenum source = GL_ONE, destination = GL_ONE_MINUS_SRC_ALPHA;
    size_t first_vertex = 0;
    int quads = 0;
};

// GL refuses an unknown factor and keeps the previous pair, so factors are checked first. In ES 2
// the saturate factor is allowed for the source only.
bool valid_factor(int f, bool source) {
    switch (f) {
        case GL_ZERO:
        case GL_ONE:
        case GL_SRC_COLOR:
        case GL_ONE_MINUS_SRC_COLOR:
        case GL_SRC_ALPHA:
        case GL_ONE_MINUS_SRC_ALPHA:
        case GL_DST_ALPHA:
        case GL_ONE_MINUS_DST_ALPHA:
        case GL_DST_COLOR:
        case GL_ONE_MINUS_DST_COLOR:
            return true;
        case GL_SRC_ALPHA_SATURATE:
            return source;
        default:
            return false;
    }
}

// Clamped before scaling, because a value above 1 would wrap round in a byte. 0.5 gives 128.
unsigned char byte(float v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// The smallest rectangle holding every pixel that is not wholly transparent,
// with a transparent texel of margin where there is room, so filtering at its
// edges fades out as it would on the whole image.
void trim(const Image& image, ImageTexture& t) {
    const int w = image.width, h = image.height;
    int min_x = w, min_y = h, max_x = -1, max_y = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = &image.rgba[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        }
    }
    // Leaves aw at 0, which State::image reads as a picture with nothing to show.
    if (max_x < 0) return;
    // Visible columns 0 to 40 of a picture 100 wide give ax = 0 and aw = 41 - 0 + 1 = 42: the
    // margin fits on the right only.
    t.ax = std::max(0, min_x - 1), t.ay = std::max(0, min_y - 1);
    t.aw = std::min(w - 1, max_x + 1) - t.ax + 1;
    t.ah = std::min(h - 1, max_y + 1) - t.ay + 1;
}

// The parts of the kept area worth drawing: the whole of it for a small
// picture; for a large one the cells with something visible in them or in the
// texel ring around them (which filtering reaches), merged into rows and the
// rows into blocks.
std::vector<Piece> pieces_of(const Image& image, const ImageTexture& t) {
    const Piece whole{t.ax, t.ay, t.ax + t.aw, t.ay + t.ah};
    if (static_cast<long>(t.aw) * t.ah < kCutAbove) return {whole};
    // Rounded up to count a part cell at the end: a width of 200 makes 7 columns, the last one 8
    // texels wide.
    const int columns = (t.aw + kCell - 1) / kCell, rows = (t.ah + kCell - 1) / kCell;
    auto visible = [&](int cx, int cy) {
        // The cell grown by one texel each way, within the kept area: cell 1 looks at columns ax +
        // 31 to ax + 64.
        const int x0 = std::max(t.ax, t.ax + cx * kCell - 1);
        const int y0 = std::max(t.ay, t.ay + cy * kCell - 1);
        const int x1 = std::min(t.ax + t.aw, t.ax + (cx + 1) * kCell + 1);
        const int y1 = std::min(t.ay + t.ah, t.ay + (cy + 1) * kCell + 1);
        for (int y = y0; y < y1; ++y) {
            const unsigned char* row = &image.rgba[static_cast<size_t>(y) * image.width * 4];
            for (int x = x0; x < x1; ++x) {
                if (row[x * 4 + 3] != 0) return true;
            }
        }
        return false;
    };
    std::vector<Piece> pieces;
    std::vector<Piece> previous_row;
    for (int cy = 0; cy < rows; ++cy) {
        const int y0 = t.ay + cy * kCell, y1 = std::min(t.ay + t.ah, y0 + kCell);
        std::vector<Piece> row;
        for (int cx = 0; cx < columns;) {
            if (!visible(cx, cy)) {
                ++cx;
                continue;
            }
            // Neighbouring visible cells join into one run: columns 2 to 4 reach from ax + 64 to
            // ax + 160.
            int end = cx + 1;
            while (end < columns && visible(end, cy)) ++end;
            row.push_back({t.ax + cx * kCell, y0, std::min(t.ax + t.aw, t.ax + end * kCell), y1});
            cx = end;
        }
        // A run exactly under one of the row above makes that block taller.
        for (Piece& p : row) {
            // Only a block that ends where this row begins and has the same sides can grow; a run
            // that differs by one cell starts a new piece. Pieces never overlap, which matters
            // because a half-transparent texel drawn twice would look denser.
            auto above = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& q) {
                return q.y1 == p.y0 && q.x0 == p.x0 && q.x1 == p.x1;
            });
            if (above != pieces.end()) {
                above->y1 = p.y1;
            } else {
                pieces.push_back(p);
            }
        }
    }
    return pieces;
}

// Gives 0 on failure, which GL never uses as a shader name, so the caller can test for it.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        engine::log("renderer: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Leaves the new texture bound; draw binds each batch's texture itself before using it.
GLuint make_texture(GLenum format, int width, int height, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are packed without padding. With GL's default alignment of 4, a text 5 texels wide, 10
    // bytes a row, would be read as 12 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ES 2 requires clamped edges for sizes that are not powers of two; otherwise the texture
    // samples as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

bool decode_asset(const std::string& name, Image& image) {
    image.rgba = engine::Assets::decode_rgba(name, image.width, image.height);
    return !image.rgba.empty() && image.width > 0 && image.height > 0;
}

// The smaller ratio decides and the rest is split into two equal bars: 768 × 1024 in 1000 × 1024
// gives scale 1 and x = 116. A screen without size gets the default placement, which avoids
// dividing by zero.
Placement fit(engine::Size screen, engine::Size output) {
    if (screen.width <= 0 || screen.height <= 0) return {};
    const float scale = std::min(output.width / screen.width, output.height / screen.height);
    return {(output.width - screen.width * scale) / 2, (output.height - screen.height * scale) / 2,
            scale};
}

// What lasts from one draw to the next. The GL names are 0 while no objects exist, and the vertex,
// batch and key buffers are emptied and refilled so that their memory is reused.
struct Renderer::State {
    ImageSource source;
    GLuint program = 0, vertex_buffer = 0, index_buffer = 0, white = 0;
    GLint scale_uniform = -1;
    Sampling white_sampling;
    std::unordered_map<std::string, ImageTexture> images;
    std::unordered_map<std::string, TextTexture> texts;
    std::uint64_t frame = 0;
    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
    std::string text_key;

    ImageTexture& image(const std::string& name);
    TextTexture* text(const TextureRef& ref, int pixel_height);
    void delete_textures();
};

// Returns the entry for a name, decoding and uploading it on first use. The reference survives the
// adding of other images, but not the removal of this one by keep_only_images, lose_context or
// delete_textures.
ImageTexture& Renderer::State::image(const std::string& name) {
    auto [it, fresh] = images.try_emplace(name);
    ImageTexture& t = it->second;
    if (!fresh && (t.id != 0 || t.failed)) return t;
    Image decoded;
    // The loops in trim and pieces_of index by width and height alone, so a buffer that is too
    // short has to be refused here.
    if (!source(name, decoded) || decoded.width <= 0 || decoded.height <= 0 ||
        decoded.rgba.size() < static_cast<size_t>(decoded.width) * decoded.height * 4) {
        t.failed = true;  // not tried again every frame
        return t;
    }
    t.width = decoded.width, t.height = decoded.height;
    trim(decoded, t);
    if (t.aw == 0) {
        t.failed = true;  // nothing of it shows
        return t;
    }
    // Needs the alpha of the decoded picture, which is gone once this function returns.
    t.pieces = pieces_of(decoded, t);
    // The kept part, premultiplied, in a texture of its own size.
    std::vector<unsigned char> kept(static_cast<size_t>(t.aw) * t.ah * 4);
    for (int y = 0; y < t.ah; ++y) {
        const unsigned char* from =
            &decoded.rgba[(static_cast<size_t>(t.ay + y) * decoded.width + t.ax) * 4];
        unsigned char* to = &kept[static_cast<size_t>(y) * t.aw * 4];
        for (int x = 0; x < t.aw * 4; x += 4) {
            const unsigned a = from[x + 3];
            // Rounded division: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha 255 leaves
            // a colour as it is and alpha 0 makes it black, so the hidden colour of transparent
            // texels cannot show at filtered edges.
            to[x] = static_cast<unsigned char>((from[x] * a + 127) / 255);
            to[x + 1] = static_cast<unsigned char>((from[x + 1] * a + 127) / 255);
            to[x + 2] = static_cast<unsigned char>((from[x + 2] * a + 127) / 255);
            to[x + 3] = static_cast<unsigned char>(a);
        }
    }
    t.id = make_texture(GL_RGBA, t.aw, t.ah, kept.data());
    return t;
}

TextTexture* Renderer::State::text(const TextureRef& ref, int pixel_height) {
    // The key is font, height and text with zero bytes between them. Without those, height 1 with
    // text "23" and height 12 with text "3" would share an entry.
    text_key.assign(ref.name);
    text_key.push_back('\0');
    text_key.append(std::to_string(pixel_height));
    text_key.push_back('\0');
    text_key.append(ref.text);
    auto [it, fresh] = texts.try_emplace(text_key);
    TextTexture& t = it->second;
    // Stamped before the early returns, so a text that failed also keeps its entry while it is
    // asked for, and is not rendered again every frame.
    t.last_drawn = frame;
    if (!fresh) return t.id ? &t : nullptr;
    const engine::Font* font = engine::Font::find(ref.name);
    if (!font) return nullptr;
    const engine::TextBitmap bitmap = font->render(ref.text, pixel_height);
    if (bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
    // White at the glyphs' coverage, premultiplied: (c, c, c, c).
    std::vector<unsigned char> pixels(bitmap.coverage.size() * 2);
    for (size_t i = 0; i < bitmap.coverage.size(); ++i)
        pixels[2 * i] = pixels[2 * i + 1] = bitmap.coverage[i];
    // Two bytes a texel: GL spreads the first over red, green and blue and takes the second as
    // alpha.
    t.id = make_texture(GL_LUMINANCE_ALPHA, bitmap.width, bitmap.height, pixels.data());
    t.width = bitmap.width, t.height = bitmap.height;
    return &t;
}

void Renderer::State::delete_textures() {
    for (auto& [name, t] : images) {
        if (t.id) glDeleteTextures(1, &t.id);
    }
    for (auto& [key, t] : texts) {
        if (t.id) glDeleteTextures(1, &t.id);
    }
    images.clear();
    texts.clear();
}

Renderer::Renderer(ImageSource source) : state_(std::make_unique<State>()) {
    // An empty source is replaced, since State::image calls it without a check.
    state_->source = source ? std::move(source) : ImageSource(decode_asset);
}

Renderer::~Renderer() {
    // After lose_context the old names mean nothing, so there is nothing to delete.
    if (!has_gl_objects()) return;
    state_->delete_textures();
    glDeleteTextures(1, &state_->white);
    glDeleteBuffers(1, &state_->vertex_buffer);
    glDeleteBuffers(1, &state_->index_buffer);
    glDeleteProgram(state_->program);
}

// The program stands for the whole set: create_gl_objects makes the buffers and the white texture
// along with it, and lose_context clears them together.
bool Renderer::has_gl_objects() const {
    return state_->program != 0;
}

// Does nothing when the objects exist, so it can be called again at any time.
bool Renderer::create_gl_objects() {
    State& s = *state_;
    if (s.program) return true;
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) return false;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations take effect at linking, so they are bound before it.
    glBindAttribLocation(program, kPositionAttribute, "a_position");
    glBindAttribLocation(program, kUvAttribute, "a_uv");
    glBindAttribLocation(program, kColorAttribute, "a_color");
    glLinkProgram(program);
    // The shaders stay alive while attached and go when the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        engine::log("renderer: the shader pair does not link");
        glDeleteProgram(program);
        return false;
    }
    s.program = program;
    glUseProgram(program);
    // Sets a uniform of the program in use, hence glUseProgram first. Unit 0 is the one that draw
    // activates.
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    s.scale_uniform = glGetUniformLocation(program, "u_scale");

    glGenBuffers(1, &s.vertex_buffer);
    // Every batch's quads use the same indices: two triangles a quad.
    std::vector<unsigned short> indices(static_cast<size_t>(kMaxBatchQuads) * 6);
    // Quad q uses vertices 4q to 4q + 3, so quad 1 gives 4, 5, 6 and 4, 6, 7. The last quad,
    // 16383, ends at vertex 65535, the highest a 16-bit index can name.
    for (int q = 0; q < kMaxBatchQuads; ++q) {
        const auto base = static_cast<unsigned short>(q * 4);
        const unsigned short quad[6] = {
            base, static_cast<unsigned short>(base + 1), static_cast<unsigned short>(base + 2),
            base, static_cast<unsigned short>(base + 2), static_cast<unsigned short>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    glGenBuffers(1, &s.index_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)), indices.data(),
                 GL_STATIC_DRAW);
    // Untextured quads (the fade, a particle effect without its picture) sample white.
    const unsigned char white[4] = {255, 255, 255, 255};
    s.white = make_texture(GL_RGBA, 1, 1, white);
    // The new texture is linear, while the old record may remember the filter of one lost with its
    // context.
    s.white_sampling = {};
    return true;
}

// Forgets the names without deleting them, for when the context has gone and its objects with it.
// draw then returns early until create_gl_objects has run.
void Renderer::lose_context() {
    State& s = *state_;
    s.program = s.vertex_buffer = s.index_buffer = s.white = 0;
    s.images.clear();
    s.texts.clear();
}

// Failed entries and the white texture are not counted.
size_t Renderer::texture_count() const {
    size_t n = 0;
    for (const auto& [name, t] : state_->images) n += t.id != 0;
    for (const auto& [key, t] : state_->texts) n += t.id != 0;
    return n;
}

bool Renderer::has_image(const std::string& name) const {
    auto it = state_->images.find(name);
    return it != state_->images.end() && it->second.id != 0;
}

// Uploads ahead of the first draw; a name already held or marked as failed costs only a lookup.
void Renderer::load_images(const std::vector<std::string>& names) {
    if (!has_gl_objects()) return;
    for (const std::string& name : names) state_->image(name);
}

void Renderer::keep_only_images(const std::vector<std::string>& names) {
    // Views into the caller's names, which outlive this set.
    const std::unordered_set<std::string_view> keep(names.begin(), names.end());
    for (auto it = state_->images.begin(); it != state_->images.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.id && has_gl_objects()) glDeleteTextures(1, &it->second.id);
        // A failed entry loses its mark this way, so its file is tried again when next asked for.
        it = state_->images.erase(it);
    }
}

void Renderer::draw(const DrawList& list, int width, int height) {
    draw(list, width, height,
         fit(list.frame_size(), {static_cast<float>(width), static_cast<float>(height)}));
}

// Works in two passes because a texture's filter depends on every quad that shows it in the frame,
// so none can be drawn before all are known.
void Renderer::draw(const DrawList& list, int width, int height, Placement placement) {
    State& s = *state_;
    stats_ = {};
    // Counted before the early return. The first draw is thus frame 1, which differs from the 0 in
    // a fresh Sampling.
    ++s.frame;
    if (!s.program || width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);
    // The scissor also limits glClear, so it is off here; otherwise the bars would not be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Nothing lands outside the view's screen: bars stay black.
    const engine::Size frame = list.frame_size();
    const float k = placement.scale;
    const int clip_x = static_cast<int>(std::lround(placement.x));
    const int clip_y = static_cast<int>(std::lround(placement.y));
    const int clip_w = static_cast<int>(std::lround(frame.width * k));
    const int clip_h = static_cast<int>(std::lround(frame.height * k));
    glEnable(GL_SCISSOR_TEST);
    // GL counts the scissor's y from the bottom: with height 1000, clip_y 50 and clip_h 800 the
    // box starts at 150.
    glScissor(clip_x, height - clip_y - clip_h, clip_w, clip_h);

    // World (design units, y up) to output pixels (y down).
    const float ppu = list.view_scale() * k;
    // The output row of world y 0. With placement.y 50, a height of 800 and a scale of 1 it is
    // 850, and a point 100 pixels up lands on row 750.
    const float origin_y = placement.y + frame.height * k;
    auto to_output = [&](Vec2 p) { return Vec2{placement.x + p.x * ppu, origin_y - p.y * ppu}; };

    s.vertices.clear();
    s.batches.clear();
    // Corner 0 takes the first column and row of the picture, corner 1 the last column, and
    // corners 2 and 3 follow round. The quad is counted in the newest batch, so start_batch has to
    // come first.
    auto add_quad = [&](const std::array<Vec2, 4>& c, const float uv[4], unsigned char r,
                        unsigned char g, unsigned char b, unsigned char a) {
        s.vertices.push_back({c[0].x, c[0].y, uv[0], uv[1], r, g, b, a});
        s.vertices.push_back({c[1].x, c[1].y, uv[2], uv[1], r, g, b, a});
        s.vertices.push_back({c[2].x, c[2].y, uv[2], uv[3], r, g, b, a});
        s.vertices.push_back({c[3].x, c[3].y, uv[0], uv[3], r, g, b, a});
        ++s.batches.back().quads;
        ++stats_.quads;
    };
    // Only the newest batch can be continued, because blending depends on the order of drawing:
    // textures A, B, A make three batches. A full batch is followed by a new one with the same
    // settings.
    auto start_batch = [&](GLuint texture, Sampling* sampling, GLenum source, GLenum destination) {
        if (!s.batches.empty()) {
            const Batch& last = s.batches.back();
            if (last.texture == texture && last.source == source &&
                last.destination == destination && last.quads < kMaxBatchQuads)
                return;
        }
        s.batches.push_back({texture, sampling, source, destination, s.vertices.size(), 0});
    };

    for (const DrawRecord& record : list.records()) {
        ++stats_.records;
        // The file's pair is for straight colours; textures are premultiplied,
        // so an alpha-weighted source becomes one with the colour weighted here.
        int source = record.blend.source, destination = record.blend.destination;
        // One unusable factor replaces the pair as a whole, giving ordinary alpha blending.
        if (!valid_factor(source, true) || !valid_factor(destination, false)) {
            source = GL_SRC_ALPHA;
            destination = GL_ONE_MINUS_SRC_ALPHA;
        }
        // Weighting by alpha has then been done in texture and vertex colour, so GL must not do it
        // again. Other sources keep their factor and an unweighted vertex colour.
        const bool weighted = source == GL_SRC_ALPHA;
        const GLenum gl_source = weighted ? GL_ONE : static_cast<GLenum>(source);
        const GLenum gl_destination = static_cast<GLenum>(destination);

        // White leaves the vertex colour unchanged, which suits a record with no texture of its
        // own.
        GLuint texture = s.white;
        Sampling* sampling = &s.white_sampling;
        const ImageTexture* image = nullptr;
        int texel_w = 1, texel_h = 1;
        if (record.texture.kind == TextureRef::Kind::image) {
            ImageTexture& t = s.image(record.texture.name);
            if (t.id) {
                image = &t;
                texture = t.id;
                sampling = &t.sampling;
                // The size of the whole picture, since the quad stands for all of it.
                texel_w = t.width, texel_h = t.height;
            } else if (record.kind != DrawRecord::Kind::particles) {
                // A particle effect whose picture is missing still shows its colours.
                ++stats_.skipped_records;
                continue;
            }
        } else if (record.texture.kind == TextureRef::Kind::text) {
            // Text is rendered at its size on the output: a line height of 40 units at 1.5 pixels
            // a unit gives 60 pixels.
            const int pixels = std::clamp(
                static_cast<int>(std::lround(record.texture.line_height * ppu)), 1, kMaxTextPixels);
            TextTexture* t = s.text(record.texture, pixels);
            if (!t) {
                ++stats_.skipped_records;
                continue;
            }
            texture = t->id;
            sampling = &t->sampling;
            texel_w = t->width, texel_h = t->height;
        }

        // Other kinds keep their exact corners; rounding would make slowly moving particles jump
        // from pixel to pixel.
        const bool snap =
            record.kind == DrawRecord::Kind::sprite || record.kind == DrawRecord::Kind::label;
        for (const DrawQuad& quad : list.quads_of(record)) {
            std::array<Vec2, 4> c;
            for (int i = 0; i < 4; ++i) c[i] = to_output(quad.corners[i]);
            bool exact = false;
            // Unturned: edges on whole pixels, so they stay sharp; at one
            // texel a pixel the texture is sampled as it is.
            if (snap && std::abs(c[0].y - c[1].y) < 1e-3f && std::abs(c[0].x - c[3].x) < 1e-3f) {
                const float left = std::round(c[0].x), right = std::round(c[1].x);
                const float top = std::round(c[0].y), bottom = std::round(c[3].y);
                // Too thin to cover a pixel once rounded: edges at 10.1 and 10.4 both become 10.
                if (left == right || top == bottom) continue;
                c = {Vec2{left, top}, Vec2{right, top}, Vec2{right, bottom}, Vec2{left, bottom}};
                if (std::abs(right - left) == static_cast<float>(texel_w) &&
                    std::abs(bottom - top) == static_cast<float>(texel_h))
                    exact = true;
            }
            const Color4F& q = quad.color;
            const float a = q.a;
            // A red of 0.8 at alpha 0.5 becomes 102 when weighted and 204 when not. Alpha itself
            // is passed on unchanged either way.
            const unsigned char r = byte(weighted ? q.r * a : q.r);
            const unsigned char g = byte(weighted ? q.g * a : q.g);
            const unsigned char b = byte(weighted ? q.b * a : q.b);
            sampling->use(s.frame, exact);
            start_batch(texture, sampling, gl_source, gl_destination);
            if (!image) {
                const float uv[4] = {0, 0, 1, 1};
                add_quad(c, uv, r, g, b, byte(a));
                continue;
            }
            // Only the kept pieces of the picture, each where it is in the picture.
            const Vec2 du = c[1] - c[0], dv = c[3] - c[0];
            auto at = [&](float u, float v) { return c[0] + du * u + dv * v; };
            for (const Piece& p : image->pieces) {
                // Where the piece lies in the whole picture, as fractions: columns 132 to 196 of
                // 400 give 0.33 and 0.49.
                const float u0 = static_cast<float>(p.x0) / image->width;
                const float u1 = static_cast<float>(p.x1) / image->width;
                const float v0 = static_cast<float>(p.y0) / image->height;
                const float v1 = static_cast<float>(p.y1) / image->height;
                // The same piece measured within the kept part, for sampling. If that part starts
                // at column 100 and is 200 wide, the columns above become 0.16 and 0.48.
                const float uv[4] = {static_cast<float>(p.x0 - image->ax) / image->aw,
                                     static_cast<float>(p.y0 - image->ay) / image->ah,
                                     static_cast<float>(p.x1 - image->ax) / image->aw,
                                     static_cast<float>(p.y1 - image->ay) / image->ah};
                if (s.batches.back().quads >= kMaxBatchQuads) sampling->use(s.frame, exact);
                // Asked again for each piece, because a batch may fill up in the middle of a
                // picture.
                start_batch(texture, sampling, gl_source, gl_destination);
                add_quad({at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}, uv, r, g, b, byte(a));
            }
        }
    }

    glUseProgram(s.program);
    // Scales pixels to GL's range of -1 to 1: at width 800, x = 800 becomes 800 × 2 / 800 - 1 = 1.
    glUniform2f(s.scale_uniform, 2.0f / static_cast<float>(width),
                2.0f / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // The list's order alone decides what lies on top. Culling is off as well because mirrored
    // quads wind the other way and would vanish.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vertices.size() * sizeof(Vertex)),
                 s.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.index_buffer);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kUvAttribute);
    glEnableVertexAttribArray(kColorAttribute);
    GLenum blend_source = 0, blend_destination = 0;
    for (const Batch& batch : s.batches) {
        if (batch.quads == 0) continue;
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        Sampling& sampling = *batch.sampling;
        // The filter belongs to the texture bound just above. Its last setting is remembered
        // across frames, so GL is told only of changes.
        if (sampling.current != sampling.wanted) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling.wanted);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.wanted);
            sampling.current = sampling.wanted;
        }
        if (batch.source != blend_source || batch.destination != blend_destination) {
            glBlendFunc(batch.source, batch.destination);
            blend_source = batch.source, blend_destination = batch.destination;
        }
        // Offsets into the bound buffer, passed where GL takes a pointer.
        const size_t base = batch.first_vertex * sizeof(Vertex);
        auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        // The shared indices start at 0 for every batch, so the pointers move instead: a batch
        // that begins at vertex 40 starts at byte 800.
        glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(base));
        glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              at(base + offsetof(Vertex, u)));
        glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              at(base + offsetof(Vertex, r)));
        // Six indices a quad from the start of the index buffer, which is long enough because
        // start_batch caps a batch at kMaxBatchQuads.
        glDrawElements(GL_TRIANGLES, batch.quads * 6, GL_UNSIGNED_SHORT, nullptr);
        ++stats_.draw_calls;
    }
    glDisable(GL_SCISSOR_TEST);

    // Texts not shown for a while give their texture back.
    for (auto it = s.texts.begin(); it != s.texts.end();) {
        // A text last drawn in frame 100 is kept through frame 220 and dropped in frame 221.
        // Dropping a failed text lets it be tried again.
        if (s.frame - it->second.last_drawn > kTextFrames) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = s.texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
