// The WebAssembly build has no pugixml to link, so the engine's property-list
// reader gets this instead: the part of pugixml's interface it uses (a
// document, element and text nodes, the first text of an element, parse errors
// with their offset) over rapidxml, the header-only parser Debian ships in
// librapidxml-dev. The parsing is all rapidxml's; this only adapts the names.
//
// It always parses the same way, whatever options are passed: the five XML
// entities and character references are replaced, CDATA sections kept, closing
// tags checked against their element, and DOCTYPEs, comments and processing
// instructions skipped (never expanded or fetched).
#pragma once

#include <rapidxml.hpp>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace pugi {

/// What a node is.
enum xml_node_type { node_null, node_document, node_element, node_pcdata, node_cdata };

/// Parse options, with pugixml's values; only their presence in the interface matters here.
inline constexpr unsigned int parse_doctype = 0x0200;
inline constexpr unsigned int parse_default = 0x0004 | 0x0010 | 0x0020 | 0x0040;

/// A handle to a node of a document; an empty handle stands for "no node".
class xml_node {
public:
    using raw_node = rapidxml::xml_node<char>;

    xml_node() = default;
    /// `text` is the start of the buffer the node was parsed from.
    xml_node(raw_node* node, const char* text) : node_(node), text_(text) {}

    explicit operator bool() const { return node_ != nullptr; }

    xml_node_type type() const {
        if (!node_) return node_null;
        switch (node_->type()) {
            case rapidxml::node_document: return node_document;
            case rapidxml::node_element: return node_element;
            case rapidxml::node_data: return node_pcdata;
            case rapidxml::node_cdata: return node_cdata;
            default: return node_null;  // not made with the flags this parses with
        }
    }

    /// The element's name; "" for anything else.
    const char* name() const { return type() == node_element ? node_->name() : ""; }

    /// The first text or CDATA child's text, line ends made "\n"; "" when there is none.
    const char* child_value() const {
        for (raw_node* child = first(); child; child = child->next_sibling()) {
            if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
                return normalized_value(child);
        }
        return "";
    }

    /// The first child element of that name, or an empty handle.
    xml_node child(const char* name) const {
        for (raw_node* c = first(); c; c = c->next_sibling()) {
            if (c->type() == rapidxml::node_element && std::strcmp(c->name(), name) == 0)
                return xml_node(c, text_);
        }
        return {};
    }

    /// Where the node starts in the parsed buffer, in bytes (an element: its
    /// name; text: its first character); -1 for an empty handle.
    std::ptrdiff_t offset_debug() const {
        switch (type()) {
            case node_null: return -1;
            case node_document: return 0;
            case node_element: return node_->name() - text_;
            default: return node_->value() - text_;
        }
    }

    /// The children, in document order.
    class children_range {
    public:
        class iterator {
        public:
            iterator(raw_node* at, const char* text) : at_(at), text_(text) {}
            xml_node operator*() const { return xml_node(at_, text_); }
            iterator& operator++() {
                at_ = at_->next_sibling();
                return *this;
            }
            bool operator!=(const iterator& other) const { return at_ != other.at_; }

        private:
            raw_node* at_;
            const char* text_;
        };
        children_range(raw_node* first, const char* text) : first_(first), text_(text) {}
        iterator begin() const { return iterator(first_, text_); }
        iterator end() const { return iterator(nullptr, text_); }

    private:
        raw_node* first_;
        const char* text_;
    };
    children_range children() const { return children_range(first(), text_); }

protected:
    raw_node* first() const { return node_ ? node_->first_node() : nullptr; }

    // rapidxml keeps "\r\n" and a lone "\r" as they stand, where XML (and
    // pugixml) reads them as "\n". The value lives in the document's own
    // buffer, so it is rewritten there, once: no "\r" is left after that.
    static const char* normalized_value(raw_node* text) {
        char* value = text->value();
        const std::size_t size = text->value_size();
        if (!std::memchr(value, '\r', size)) return value;
        std::size_t out = 0;
        for (std::size_t in = 0; in < size; ++in) {
            if (value[in] == '\r') {
                value[out++] = '\n';
                if (in + 1 < size && value[in + 1] == '\n') ++in;
            } else {
                value[out++] = value[in];
            }
        }
        value[out] = '\0';
        text->value(value, out);
        return value;
    }

    raw_node* node_ = nullptr;
    const char* text_ = nullptr;
};

/// The outcome of a parse: true when it succeeded.
struct xml_parse_result {
    bool ok = false;
    const char* why = "No document element found";
    /// Where the parse stopped, in bytes from the start of the buffer.
    std::ptrdiff_t offset = 0;

    explicit operator bool() const { return ok; }
    const char* description() const { return why; }
};

/// Owns one parsed document: rapidxml's nodes and the bytes they point into.
class xml_document : public xml_node {
public:
    xml_document() : doc_(std::make_unique<rapidxml::xml_document<char>>()) {
        node_ = doc_.get();
    }
    xml_document(const xml_document&) = delete;
    xml_document& operator=(const xml_document&) = delete;

    /// Parses a copy of `size` bytes; the previous content is dropped first.
    xml_parse_result load_buffer(const void* contents, std::size_t size,
                                 unsigned int options = parse_default);

private:
    // Held apart, since rapidxml's document carries its first 64 KiB of nodes
    // inside itself: a document on the stack stays small.
    std::unique_ptr<rapidxml::xml_document<char>> doc_;
    std::vector<char> bytes_;
};

}  // namespace pugi
