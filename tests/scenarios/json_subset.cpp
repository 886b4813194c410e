/*
 * Turns JSON text into a tree of Json values by recursive descent, and compares such trees whole
 * or against a pattern. parse_json() runs one Parser over the text: document() calls parse(),
 * which picks a reader by the next character, and the object and array readers call parse() again
 * for what they hold. The readers share the cursor pos_ and the failure reason why_, and a false
 * return unwinds them all. equal() and contains() walk finished trees, pairing object fields by
 * name through find().
 */
#include "json_subset.h"

#include <cmath>
#include <cstdlib>

namespace scenario {
namespace {

// Good for one document, since pos_ and why_ are not reset. It keeps only a view, so the text must
// outlive it.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // Accepts exactly one value with optional whitespace around it, so "1 2" fails at offset 2.
    // The reported offset is where the cursor stopped, after any whitespace there. A null `error`
    // drops the message.
    std::optional<Json> document(std::string* error) {
        Json value;
        skip_space();
        bool ok = parse(value, 0);
        skip_space();
        if (ok && pos_ != text_.size()) ok = fail("unexpected text after the value");
        if (!ok) {
            if (error) *error = why_ + " at offset " + std::to_string(pos_);
            return std::nullopt;
        }
        return value;
    }

private:
    // Returns false so that a reader can report and give up in one statement; a reason already set
    // is kept.
    bool fail(std::string why) {
        if (why_.empty()) why_ = std::move(why);
        return false;
    }

    void skip_space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r'))
            ++pos_;
    }

    // Near the end substr() gives a shorter piece, which just compares unequal. What follows the
    // word is left to the caller: "truex" passes here and fails in document().
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return fail("unknown literal");
        pos_ += word.size();
        return true;
    }

    bool parse(Json& out, int depth) {
        // Bounds the recursion, and so the stack. The outermost value has depth 0, so 65 nested
        // arrays parse and a 66th is refused.
        if (depth > 64) return fail("nested too deeply");
        if (pos_ >= text_.size()) return fail("value expected");
        switch (text_[pos_]) {
            case '{': return object(out, depth);
            case '[': return array(out, depth);
            case '"': out.type = Json::Type::string; return string(out.string);
            case 't': out.type = Json::Type::boolean; out.boolean = true; return literal("true");
            case 'f': out.type = Json::Type::boolean; out.boolean = false; return literal("false");
            case 'n': out.type = Json::Type::null; return literal("null");
            // Any other character lands here, so a stray one, such as the ']' in "[1,]", is
            // reported by number() as "value expected".
            default: out.type = Json::Type::number; return number(out.number);
        }
    }

    bool object(Json& out, int depth) {
        out.type = Json::Type::object;
        ++pos_;
        skip_space();
        // Only an empty object may close here; after a comma the loop insists on a field name,
        // which rules out a trailing comma.
        if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
        for (;;) {
            skip_space();
            std::string key;
            if (pos_ >= text_.size() || text_[pos_] != '"') return fail("field name expected");
            if (!string(key)) return false;
            skip_space();
            if (pos_ >= text_.size() || text_[pos_] != ':') return fail("':' expected");
            ++pos_;
            skip_space();
            Json value;
            if (!parse(value, depth + 1)) return false;
            // Fields keep the order of the text, and a repeated name is stored again, not
            // replaced.
            out.fields.push_back({std::move(key), std::move(value)});
            skip_space();
            if (pos_ < text_.size() && text_[pos_] == ',') { ++pos_; continue; }
            if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
            return fail("',' or '}' expected");
        }
    }

    bool array(Json& out, int depth) {
        out.type = Json::Type::array;
        ++pos_;
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
        for (;;) {
            skip_space();
            Json value;
            if (!parse(value, depth + 1)) return false;
            out.items.push_back(std::move(value));
            skip_space();
            if (pos_ < text_.size() && text_[pos_] == ',') { ++pos_; continue; }
            if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
            return fail("',' or ']' expected");
        }
    }

    // Appends one code point as one to four bytes: the lead byte carries the top bits, each later
    // byte six more. 0xe9 becomes 0xc3 0xa9.
    static void put_utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    // The length is checked once up front, so the loop can read four characters without testing
    // for the end.
    bool hex4(unsigned& cp) {
        if (pos_ + 4 > text_.size()) return fail("bad \\u escape");
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            cp <<= 4;
            if (c >= '0' && c <= '9') cp |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') cp |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') cp |= static_cast<unsigned>(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }

    // Starts on the opening quote and ends just past the closing one, appending the decoded text
    // to `out`.
    bool string(std::string& out) {
        ++pos_;  // the opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            // Without the cast, bytes of 0x80 and up would be negative where char is signed, and
            // UTF-8 text would be refused.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash at the very end leaves the loop and counts as an unterminated string.
            if (pos_ >= text_.size()) break;
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    // A high surrogate takes the low one that must follow.
                    if (cp >= 0xd800 && cp < 0xdc00 && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        unsigned low = 0;
                        if (!hex4(low)) return false;
                        if (low < 0xdc00 || low >= 0xe000) return fail("bad surrogate pair");
                        // Each half gives ten bits: d83d and de00 make 0x10000 + 0xf400 + 0x200 =
                        // 0x1f600.
                        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                    }
                    put_utf8(out, cp);
                    break;
                }
                default: return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }

    bool number(double& out) {
        const size_t start = pos_;
        // Moves past a run of digits and tells whether there was at least one, so "-", "1." and
        // "1e" all fail.
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        if (!digits()) return fail("value expected");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits()) return fail("digits expected after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) return fail("digits expected in the exponent");
        }
        // strtod needs a terminated string, which a view does not promise, hence the copy. The
        // checks above keep out forms it would also take, such as hex or "inf".
        out = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
        return true;
    }

    std::string_view text_;
    // Stays within text_.size(), which the substr() calls rely on: they throw when started beyond
    // the end.
    size_t pos_ = 0;
    std::string why_;
};

// The tolerance is absolute and inclusive, the same for large and small numbers.
bool same_number(double a, double b) { return std::fabs(a - b) <= kNumberTolerance; }

}  // namespace

// A linear search in which the first of several equal names wins. The pointer leads into `fields`
// and lasts only until that vector changes.
const Json* Json::find(std::string_view key) const {
    for (const auto& [name, value] : fields) {
        if (name == key) return &value;
    }
    return nullptr;
}

std::optional<Json> parse_json(std::string_view text, std::string* error) {
    return Parser(text).document(error);
}

bool equal(const Json& a, const Json& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case Json::Type::null: return true;
        case Json::Type::boolean: return a.boolean == b.boolean;
        case Json::Type::number: return same_number(a.number, b.number);
        case Json::Type::string: return a.string == b.string;
        case Json::Type::array:
            if (a.items.size() != b.items.size()) return false;
            for (size_t i = 0; i < a.items.size(); ++i) {
                if (!equal(a.items[i], b.items[i])) return false;
            }
            return true;
        case Json::Type::object:
            // With the counts compared first, an extra field in `b` is a difference; field order
            // is not.
            if (a.fields.size() != b.fields.size()) return false;
            for (const auto& [key, value] : a.fields) {
                const Json* other = b.find(key);
                if (!other || !equal(value, *other)) return false;
            }
            return true;
    }
    return false;
}

// Fields the pattern does not name are ignored at every object level, so {"a":{"b":1}} matches
// {"a":{"b":1,"c":2},"d":3}. Arrays go to equal(), so objects inside them must match in full. An
// empty pattern object matches any object.
bool contains(const Json& value, const Json& pattern) {
    if (pattern.type != Json::Type::object || value.type != Json::Type::object) return equal(value, pattern);
    for (const auto& [key, expected] : pattern.fields) {
        const Json* actual = value.find(key);
        if (!actual || !contains(*actual, expected)) return false;
    }
    return true;
}

}  // namespace scenario
