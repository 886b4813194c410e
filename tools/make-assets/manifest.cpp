/*
 * Parses the tab-separated manifest into image specs and collects a message for each line it
 * rejects. One reader object takes the lines in order, checks the columns from left to right and
 * gives up on a line at its first problem, so a line yields an image, one error or nothing. The
 * reader writes straight into the caller's manifest and remembers the names seen so far to find
 * duplicates.
 */
#include "manifest.h"

#include <charconv>
#include <fstream>
#include <set>
#include <string_view>

namespace make_assets {
namespace {

// At this limit an RGBA image takes 4096 * 4096 * 4 bytes = 64 MiB. The size message in read()
// spells the number out, so change both together.
constexpr int kMaxSide = 4096;

// Returns at least one part, even for empty text, so cols[0] in read() exists. Adjacent separators
// give empty parts. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

template <typename T>
std::optional<T> number(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12px", " 12" and an empty string are all refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Colour> colour(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // Seven characters give i = 0 to 2 and leave alpha at 255; nine also fill alpha. "#FF8000"
    // becomes 255, 128, 0, 255.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        const char* first = text.data() + 1 + i * 2;
        const auto [end, ec] = std::from_chars(first, first + 2, value, 16);
        // Both digits must be used, otherwise "1G" would pass as 1.
        if (ec != std::errc() || end != first + 2) return std::nullopt;
        channels[i] = static_cast<std::uint8_t>(value);
    }
    return Colour{channels[0], channels[1], channels[2], channels[3]};
}

// "cx,cy,w,h".
std::optional<Area> area(std::string_view text) {
    const std::vector<std::string_view> parts = split(text, ',');
    if (parts.size() != 4) return std::nullopt;
    double v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const auto n = number<double>(parts[i]);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    return Area{v[0], v[1], v[2], v[3]};
}

class LineReader {
public:
    // Keeps a reference to `out`, which must outlive the reader.
    LineReader(const std::filesystem::path& path, Manifest& out)
        : path_(path.string()), out_(out) {}

    void read(std::string_view line, int line_no) {
        line_no_ = line_no;
        // getline leaves the '\r' of a CRLF file. It goes first, so that a blank line counts as
        // empty and the last column stays clean.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') return;
        const std::vector<std::string_view> cols = split(line, '\t');
        if (cols[0] == "file") return;  // the header
        if (cols.size() != 5 && cols.size() != 6)
            return fail("expected 5 or 6 TAB-separated columns, found " +
                        std::to_string(cols.size()));

        ImageSpec spec;
        spec.file = std::string(cols[0]);
        spec.line = line_no;
        if (!spec.file.ends_with(".png") || spec.file.find('/') != std::string::npos)
            return fail("'" + spec.file + "' is not a plain .png file name");
        // main() writes images from several threads, so two specs with one name would compete for
        // the same file. The name is recorded before the later checks: a repeat is reported even
        // if the first line turns out bad.
        if (!seen_.insert(spec.file).second) return fail("'" + spec.file + "' is listed twice");

        const auto w = number<int>(cols[1]);
        const auto h = number<int>(cols[2]);
        if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
            return fail("size '" + std::string(cols[1]) + " x " + std::string(cols[2]) +
                        "' is not 1 to 4096 pixels each way");
        spec.width = *w;
        spec.height = *h;

        const auto c = colour(cols[3]);
        if (!c) return fail("colour '" + std::string(cols[3]) + "' is not #RRGGBB or #RRGGBBAA");
        spec.colour = *c;

        const auto s = shape_from_name(cols[4]);
        if (!s) return fail("unknown shape '" + std::string(cols[4]) + "'");
        spec.shape = *s;

        // An empty sixth column means the same as none. Edges may touch the border: cx 50 and w
        // 100 fit an image 100 wide.
        if (cols.size() == 6 && !cols[5].empty()) {
            const auto a = area(cols[5]);
            if (!a || a->w <= 0 || a->h <= 0 || a->cx - a->w / 2 < 0 || a->cy - a->h / 2 < 0 ||
                a->cx + a->w / 2 > spec.width || a->cy + a->h / 2 > spec.height)
                return fail("area '" + std::string(cols[5]) +
                            "' is not cx,cy,w,h inside the image");
            if (spec.shape == Shape::full) return fail("a full background takes no area");
            spec.area = *a;
        }
        // Reached only when no check failed, so a rejected line adds no image.
        out_.images.push_back(std::move(spec));
    }

private:
    // Returns nothing, which lets read() report and leave in one `return fail(...)`.
    void fail(const std::string& message) {
        out_.errors.push_back(path_ + ":" + std::to_string(line_no_) + ": " + message);
    }

    std::string path_;
    Manifest& out_;
    std::set<std::string> seen_;
    int line_no_ = 0;
};

}  // namespace

Manifest read_manifest(const std::filesystem::path& path) {
    Manifest manifest;
    std::ifstream in(path);
    if (!in) {
        manifest.errors.push_back(path.string() + ": cannot be read");
        return manifest;
    }
    LineReader reader(path, manifest);
    std::string line;
    // Comments and blank lines are counted too, so the numbers match the file as an editor shows
    // it.
    for (int line_no = 1; std::getline(in, line); ++line_no) reader.read(line, line_no);
    return manifest;
}

}  // namespace make_assets
