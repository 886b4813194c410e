/*
 * Turns the bytes of an XML property list into a tree of typed values, and gives lenient lookups
 * on the result. parse checks size and format, lets pugixml build the document, then hands the top
 * dict to a Reader, whose dict and value call each other down the tree. Trouble with the document
 * as a whole sets error and leaves root empty, while trouble with one entry adds a warning or is
 * passed over and reading goes on. Callers therefore test root first, then look keys up with
 * number_or and text_or_empty.
 */
#include "engine/plist.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>

namespace engine::plist {
namespace {

// value and dict recurse once per nesting level, so this bounds stack use on a hostile or broken
// file.
constexpr int kMaxDepth = 32;
constexpr size_t kMaxBytes = 8 << 20;

// The whole trimmed text must be a number: "12px" stops early and gives nothing, as do an empty
// text and "1e400", which a double cannot hold. "1e300" does pass, so callers needing a smaller
// range must clamp.
std::optional<double> parse_double(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    // from_chars accepts a leading minus but not a plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    // from_chars also reads "nan" and "inf", which no editor writes as a number;
    // let through, they would turn every particle's position and size into NaN.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// "12.5" stops at the dot and gives nothing, as does a number beyond 64 bits. The caller can then
// try parse_double.
std::optional<std::int64_t> parse_int(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t i = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return i;
}

// The value of a base64 digit; -1 for any other character.
int base64_digit(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    return -1;
}

// Lenient, as a property-list <data> element is read: anything that is no
// digit (whitespace, padding, stray characters) is skipped.
Data decode_base64(std::string_view text) {
    Data out;
    unsigned buffer = 0;
    int bits = 0;
    for (char ch : text) {
        const int value = base64_digit(ch);
        if (value < 0) continue;
        // Digits enter from the right, six bits each, and a byte leaves once eight are waiting.
        // For "TW", 19 and 22 make 1238 with 12 bits; shifting right by 4 gives 77, 'M', and 4
        // bits wait. Old bits stay in the buffer, hence the 0xFF mask, and overflow just drops
        // those already written.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// Holds a reference to the caller's result and writes warnings straight into it, so the result
// must outlive the reader.
class Reader {
public:
    explicit Reader(ParseResult& result) : result_(result) {}

    // Reads one value element; nullopt for an unknown element (skipped with its subtree).
    std::optional<Value> value(const pugi::xml_node& node, int depth) {
        if (depth > kMaxDepth) {
            warn("nesting too deep; value skipped");
            return std::nullopt;
        }
        const std::string_view name = node.name();
        // Both views point into the pugi document, which is gone once parse returns, so anything
        // kept is copied out.
        const std::string_view text = node.child_value();
        Value v;
        if (name == "dict") {
            v.v = dict(node, depth + 1);
        } else if (name == "array") {
            Array array;
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                if (auto item = value(child, depth + 1)) array.push_back(std::move(*item));
            }
            v.v = std::move(array);
        } else if (name == "string") {
            v.v = std::string(text);
        } else if (name == "real") {
            // An unreadable number leaves v as constructed, and it is still returned, so its key
            // stays in the dict.
            if (auto d = parse_double(text)) v.v = *d;
        } else if (name == "integer") {
            // Whole numbers stay exact as integers; "12.5" or one beyond 64 bits is kept as a
            // double instead.
            if (auto i = parse_int(text))
                v.v = *i;
            else if (auto d = parse_double(text))
                v.v = *d;
        } else if (name == "true") {
            v.v = true;
        } else if (name == "false") {
            v.v = false;
        } else if (name == "data") {
            v.v = decode_base64(text);
        } else if (name == "date") {
            v.v = std::string(text);
        } else {
            warn("unknown element <" + std::string(name) + "> skipped");
            return std::nullopt;
        }
        return v;
    }

    // Pairs each key element with the value element after it. depth is the level of the values
    // inside, not of the dict itself.
    Dict dict(const pugi::xml_node& node, int depth) {
        Dict out;
        std::optional<std::string> key;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                if (key) warn("key '" + *key + "' has no value");
                key = child.child_value();
                continue;
            }
            auto item = value(child, depth);
            if (!key) {
                warn("value without a key dropped");
                continue;
            }
            // A skipped value stores nothing, so an earlier value under the same key survives.
            if (item) {
                if (out.count(*key)) warn("duplicate key '" + *key + "'; the last one wins");
                out[*key] = std::move(*item);
            }
            // Cleared even when the value was skipped; otherwise the next value would be filed
            // under this key.
            key.reset();
        }
        if (key) warn("key '" + *key + "' has no value");
        return out;
    }

private:
    void warn(std::string text) { result_.warnings.push_back(std::move(text)); }
    ParseResult& result_;
};

int line_of(std::string_view bytes, ptrdiff_t offset) {
    offset = std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(bytes.size()));
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

}  // namespace

// Base64 text as bytes, whitespace skipped; nothing when it holds anything
// else, or padding anywhere but at the end.
std::optional<Data> decode_base64_strict(std::string_view text) {
    Data out;
    // Only an estimate: unpadded text can end with a byte or two more, and the vector then grows.
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0, digits = 0, padding = 0;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') continue;
        if (ch == '=') {
            ++padding;
            continue;
        }
        const int value = base64_digit(ch);
        if (value < 0) return std::nullopt;
        // A digit after '=' means the padding was not at the end.
        if (padding > 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    // A lone digit at the end is half a byte, and padding must make whole quads.
    if (digits % 4 == 1 || padding > 2 || (padding > 0 && (digits + padding) % 4 != 0)) {
        return std::nullopt;
    }
    return out;
}

// Booleans count as 1 and 0, and text is parsed, so a number written as a string element still
// works.
std::optional<double> Value::number() const {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<std::string>(&v)) return parse_double(*s);
    return std::nullopt;
}

// Numbers and booleans are not turned into text; data comes back byte for byte.
std::optional<std::string> Value::text() const {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* d = std::get_if<Data>(&v)) return std::string(d->begin(), d->end());
    return std::nullopt;
}

ParseResult parse(std::string_view bytes) {
    ParseResult result;
    if (bytes.size() > kMaxBytes) {
        result.error = "file too large";
        return result;
    }
    if (bytes.substr(0, 8) == "bplist00") {
        result.error = "binary property lists are not supported";
        result.line = 1;
        return result;
    }
    pugi::xml_document doc;
    // No DOCTYPE fetching, no entity expansion beyond the five XML ones.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!parsed) {
        result.error = parsed.description();
        result.line = line_of(bytes, parsed.offset);
        return result;
    }
    const pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        result.error = "no <plist> root element";
        result.line = 1;
        return result;
    }
    pugi::xml_node top;
    // The first child element is the root; later ones are ignored.
    for (pugi::xml_node child : plist.children()) {
        if (child.type() == pugi::node_element) {
            top = child;
            break;
        }
    }
    if (!top || std::strcmp(top.name(), "dict") != 0) {
        result.error = "the property list's root is not a <dict>";
        result.line = line_of(bytes, top ? top.offset_debug() : plist.offset_debug());
        return result;
    }
    Reader reader(result);
    result.root = reader.dict(top, 1);
    return result;
}

// A missing key and a value that is no number both give the fallback.
double number_or(const Dict& dict, std::string_view key, double fallback) {
    auto it = dict.find(key);
    if (it == dict.end()) return fallback;
    return it->second.number().value_or(fallback);
}

// A missing key, a value that is not text and an empty text all look the same to the caller.
std::string text_or_empty(const Dict& dict, std::string_view key) {
    auto it = dict.find(key);
    if (it == dict.end()) return {};
    return it->second.text().value_or(std::string());
}

}  // namespace engine::plist
