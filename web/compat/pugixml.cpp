// load_buffer: the one place rapidxml's exceptions are caught, so the web build
// compiles only this file with exception handling (see web/CMakeLists.txt).
#include <pugixml.hpp>

#include <algorithm>

namespace pugi {
namespace {

// rapidxml reads nested elements by recursion, so a file nested deeply enough
// (broken, or made so) would run the stack out; in the browser that is a
// RangeError no C++ can catch, at some thousands of levels in a release build
// and some hundreds in a debug one. Every element opens with "<" and its name,
// so counting those bounds the nesting. A particle file has about sixty.
constexpr std::size_t kMaxElements = 2048;

// The offset of the element past the limit, or -1 when there are not that
// many; `text` ends with a zero after its `size` bytes.
std::ptrdiff_t past_element_limit(const char* text, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] != '<') continue;
        const char next = text[i + 1];
        if (next != '/' && next != '!' && next != '?' && ++count > kMaxElements)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

}  // namespace

xml_parse_result xml_document::load_buffer(const void* contents, std::size_t size, unsigned int) {
    doc_->clear();
    text_ = nullptr;
    // rapidxml parses in place, in text that ends with a zero.
    const char* from = static_cast<const char*>(contents);
    bytes_.assign(from, from + (contents ? size : 0));
    bytes_.push_back('\0');
    text_ = bytes_.data();
    const std::size_t length = bytes_.size() - 1;
    if (const std::ptrdiff_t at = past_element_limit(text_, length); at >= 0) {
        return {false, "Too many elements", at};
    }

    constexpr int kFlags = rapidxml::parse_validate_closing_tags;
    try {
        doc_->parse<kFlags>(bytes_.data());
    } catch (const rapidxml::parse_error& e) {
        doc_->clear();
        // A fault found at the very end (an element left open) is put on the
        // last character, as pugixml does: the line named is then the file's
        // last, not the empty one after its final line end.
        const auto last = std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(length) - 1);
        const char* where = e.where<char>();
        return {false, e.what(), where ? std::clamp<std::ptrdiff_t>(where - text_, 0, last) : 0};
    }
    // rapidxml takes a file of nothing but white space and comments; XML does
    // not, and the fault is then found at the end.
    for (xml_node child : children()) {
        if (child.type() == node_element) return {true, "No error", 0};
    }
    return {false, "No document element found", static_cast<std::ptrdiff_t>(length)};
}

}  // namespace pugi
