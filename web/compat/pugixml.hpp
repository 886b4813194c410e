// The WebAssembly build has no prebuilt XML library to link, so it brings this
// small reader instead: the part of pugixml's interface that the engine's
// property-list reader uses (a document, element and text nodes, the first
// text of an element, parse errors with their offset), and nothing more.
// Attributes are read past but not kept; DOCTYPEs, comments and processing
// instructions are skipped.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace pugi {

/// What a node is.
enum xml_node_type { node_null, node_document, node_element, node_pcdata, node_cdata };

/// Parse options; only their presence in the interface matters here.
inline constexpr unsigned int parse_doctype = 0x0004;
inline constexpr unsigned int parse_default = 0x0001 | 0x0002 | 0x0008 | 0x0010;

namespace detail {
struct Node {
    xml_node_type type = node_null;
    std::string name;   // elements
    std::string value;  // text and CDATA
    std::ptrdiff_t offset = 0;
    std::vector<Node*> children;
};
}  // namespace detail

/// A handle to a node of a document; an empty handle stands for "no node".
class xml_node {
public:
    xml_node() = default;
    explicit xml_node(detail::Node* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }
    xml_node_type type() const { return node_ ? node_->type : node_null; }
    /// The element's name; "" for anything else.
    const char* name() const { return node_ ? node_->name.c_str() : ""; }
    /// The first text or CDATA child's text; "" when there is none.
    const char* child_value() const;
    /// The first child element of that name, or an empty handle.
    xml_node child(const char* name) const;
    /// Where the node starts in the parsed buffer, in bytes.
    std::ptrdiff_t offset_debug() const { return node_ ? node_->offset : -1; }

    /// The children, in document order.
    class children_range {
    public:
        class iterator {
        public:
            explicit iterator(detail::Node* const* at) : at_(at) {}
            xml_node operator*() const { return xml_node(*at_); }
            iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator!=(const iterator& other) const { return at_ != other.at_; }

        private:
            detail::Node* const* at_;
        };
        explicit children_range(const detail::Node* node) : node_(node) {}
        iterator begin() const { return iterator(node_ ? node_->children.data() : nullptr); }
        iterator end() const {
            return iterator(node_ ? node_->children.data() + node_->children.size() : nullptr);
        }

    private:
        const detail::Node* node_;
    };
    children_range children() const { return children_range(node_); }

protected:
    detail::Node* node_ = nullptr;
};

/// The outcome of a parse: true when it succeeded.
struct xml_parse_result {
    bool ok = false;
    const char* why = "no document";
    std::ptrdiff_t offset = 0;

    explicit operator bool() const { return ok; }
    const char* description() const { return why; }
};

/// Owns the nodes of one parsed document.
class xml_document : public xml_node {
public:
    xml_document() { node_ = &root_; }
    xml_document(const xml_document&) = delete;
    xml_document& operator=(const xml_document&) = delete;

    /// Parses `size` bytes; the previous content is dropped first.
    xml_parse_result load_buffer(const void* contents, std::size_t size,
                                 unsigned int options = parse_default);

private:
    friend class Reader;
    detail::Node root_{node_document, {}, {}, 0, {}};
    std::deque<detail::Node> nodes_;
};

}  // namespace pugi
