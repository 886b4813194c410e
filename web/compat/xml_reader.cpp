/*
 * Reads an XML buffer into a document's nodes and answers lookups for a node's first text and for
 * a child element by name. load_buffer drops the old nodes and hands the bytes to Reader, which
 * moves one cursor forward: each step takes one piece of markup or one run of text and skips it,
 * adds a node under the innermost open element, or closes that element. Names and text are copied,
 * so the nodes do not need the caller's buffer afterwards. The first fault ends the read with a
 * message and a byte offset, and leaves the document empty.
 */
#include <pugixml.hpp>

#include <string_view>

namespace pugi {

const char* xml_node::child_value() const {
    if (!node_) return "";
    for (const detail::Node* child : node_->children) {
        // The first text or CDATA child decides, even when its value is empty. The pointer goes
        // into that node's string, so it lasts only until the document is loaded again.
        if (child->type == node_pcdata || child->type == node_cdata) return child->value.c_str();
    }
    return "";
}

xml_node xml_node::child(const char* name) const {
    if (!node_) return {};
    for (detail::Node* child : node_->children) {
        if (child->type == node_element && child->name == name) return xml_node(child);
    }
    return {};
}

// Reads a whole buffer into the document's nodes. It walks the text with a
// stack of open elements rather than by recursion, so no nesting of a broken
// file can run the stack out.
class Reader {
public:
    Reader(xml_document& doc, std::string_view text) : doc_(doc), text_(text) {}

    xml_parse_result run() {
        // The document node is the bottom of the stack and close_element refuses to pop it, so
        // open_.back() is valid throughout the run.
        open_.push_back(&doc_.root_);
        // A UTF-8 byte order mark is stepped over, but offsets still count from the start of the
        // buffer.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
        bool any_element = false;
        while (at_ < text_.size()) {
            if (text_[at_] != '<') {
                read_text();
                continue;
            }
            const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(at_);
            // The longer prefixes must be tested before "<!", which would match comments and CDATA
            // sections too.
            if (starts("<!--")) {
                // The search starts behind the opening "<!--", so its own dashes cannot end the
                // comment, as in "<!-->".
                if (!skip_past("-->", at_ + 4)) return fail("Error parsing comment", start);
            } else if (starts("<![CDATA[")) {
                const size_t end = text_.find("]]>", at_ + 9);
                if (end == std::string_view::npos)
                    return fail("Error parsing CDATA section", start);
                // The opening mark is 9 bytes long: for "<![CDATA[ab]]>" at 0, end is 11 and 11 -
                // 0 - 9 = 2 bytes are kept. Entities in them are not replaced.
                add(node_cdata, start).value = std::string(text_.substr(at_ + 9, end - at_ - 9));
                at_ = end + 3;
            } else if (starts("<?")) {
                if (!skip_past("?>", at_ + 2))
                    return fail("Error parsing document declaration/processing instruction", start);
            } else if (starts("<!")) {
                if (!skip_declaration())
                    return fail("Error parsing document type declaration", start);
            } else if (starts("</")) {
                if (!close_element()) return fail("Start-end tags mismatch", start);
            } else {
                if (!open_element()) return fail("Error parsing start element tag", start);
                any_element = true;
            }
        }
        // More than the document node on the stack means that an element was never closed; the
        // fault is put at the end of the text.
        if (open_.size() > 1)
            return fail("Start-end tags mismatch", static_cast<std::ptrdiff_t>(text_.size()));
        if (!any_element)
            return fail("No document element found", static_cast<std::ptrdiff_t>(text_.size()));
        return {true, "No error", 0};
    }

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool ends_name(char c) { return is_space(c) || c == '/' || c == '>' || c == '='; }

    bool starts(std::string_view prefix) const {
        return text_.substr(at_, prefix.size()) == prefix;
    }

    bool skip_past(std::string_view end, size_t from) {
        const size_t found = text_.find(end, from);
        if (found == std::string_view::npos) return false;
        at_ = found + end.size();
        return true;
    }

    // <!DOCTYPE ...>, with an internal subset in brackets and quoted parts.
    bool skip_declaration() {
        int brackets = 0;
        char quote = 0;
        // A ">" inside quotes or brackets does not end the declaration: <!DOCTYPE a [<!ENTITY b
        // "]>">]> ends at its last character.
        for (size_t i = at_ + 2; i < text_.size(); ++i) {
            const char c = text_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                at_ = i + 1;
                return true;
            }
        }
        return false;
    }

    detail::Node& add(xml_node_type type, std::ptrdiff_t offset) {
        // Children lists and open_ keep the addresses of these nodes, so nodes_ must be a
        // container that does not move its elements as it grows.
        detail::Node& node = doc_.nodes_.emplace_back();
        node.type = type;
        node.offset = offset;
        open_.back()->children.push_back(&node);
        return node;
    }

    bool open_element() {
        const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(at_);
        size_t i = at_ + 1;
        const size_t name_start = i;
        while (i < text_.size() && !ends_name(text_[i])) ++i;
        if (i == name_start || i >= text_.size()) return false;
        // The node is added before its attributes are read. A fault further on leaves it half
        // read, and the caller's fail() then drops it with the rest.
        detail::Node& node = add(node_element, start);
        node.name = std::string(text_.substr(name_start, i - name_start));
        // Attributes: name = "value" or 'value', kept by no one.
        while (true) {
            while (i < text_.size() && is_space(text_[i])) ++i;
            if (i >= text_.size()) return false;
            if (text_[i] == '>') {
                at_ = i + 1;
                // Only a tag ending in ">" goes on the stack; "/>" leaves the element childless
                // and expects no closing tag.
                open_.push_back(&node);
                return true;
            }
            if (text_[i] == '/') {
                if (i + 1 >= text_.size() || text_[i + 1] != '>') return false;
                at_ = i + 2;
                return true;
            }
            const size_t attribute = i;
            while (i < text_.size() && !ends_name(text_[i])) ++i;
            // Spaces, "/" and ">" are dealt with above, so an empty name here means a stray "=".
            if (i == attribute) return false;
            while (i < text_.size() && is_space(text_[i])) ++i;
            if (i >= text_.size() || text_[i] != '=') return false;
            ++i;
            while (i < text_.size() && is_space(text_[i])) ++i;
            if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) return false;
            // Only the same kind of quote closes the value, so it may hold ">", "/" or the other
            // quote.
            const size_t close = text_.find(text_[i], i + 1);
            if (close == std::string_view::npos) return false;
            i = close + 1;
        }
    }

    bool close_element() {
        size_t i = at_ + 2;
        const size_t name_start = i;
        while (i < text_.size() && !ends_name(text_[i])) ++i;
        const std::string_view name = text_.substr(name_start, i - name_start);
        while (i < text_.size() && is_space(text_[i])) ++i;
        if (i >= text_.size() || text_[i] != '>') return false;
        // A closing tag must name the innermost open element: in <a><b></a> the last tag is
        // refused, since b is still open. A size below 2 means that no element is open at all.
        if (open_.size() < 2 || open_.back()->name != name) return false;
        open_.pop_back();
        at_ = i + 1;
        return true;
    }

    // Text up to the next tag, with line ends made "\n" and the XML entities
    // replaced; text that is only white space is not kept.
    void read_text() {
        const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(at_);
        size_t end = text_.find('<', at_);
        if (end == std::string_view::npos) end = text_.size();
        const std::string_view raw = text_.substr(at_, end - at_);
        at_ = end;
        bool blank = true;
        for (char c : raw) blank = blank && is_space(c);
        if (blank) return;
        std::string value;
        value.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == '\r') {
                value += '\n';
                if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            } else if (c == '&') {
                // entity() returns the bytes it used and the loop's own ++i adds one more, hence
                // the - 1: "&lt;" returns 4, so i moves 3 here and 1 there.
                i += entity(raw.substr(i), value) - 1;
            } else {
                value += c;
            }
        }
        add(node_pcdata, start).value = std::move(value);
    }

    // Appends the character an entity stands for and returns its length; an
    // entity it does not know is kept as it stands.
    static size_t entity(std::string_view at, std::string& out) {
        static constexpr struct {
            std::string_view name;
            char c;
        } kNamed[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& e : kNamed) {
            if (at.substr(0, e.name.size()) == e.name) {
                out += e.c;
                return e.name.size();
            }
        }
        // A numeric reference needs at least one digit and a closing ";". For "&#65;" the digits
        // give 6, then 65, i stops at 4 on the ";", and "A" is appended with 5 bytes used.
        if (at.substr(0, 2) == "&#") {
            const bool hex = at.size() > 2 && (at[2] == 'x' || at[2] == 'X');
            size_t i = hex ? 3 : 2;
            unsigned long code = 0;
            const size_t digits = i;
            for (; i < at.size() && i < 12; ++i) {
                const char c = at[i];
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0) break;
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            }
            if (i > digits && i < at.size() && at[i] == ';' && code <= 0x10FFFF) {
                append_utf8(out, code);
                return i + 1;
            }
        }
        // Only the "&" is consumed; the caller then copies the rest as plain text, so "&foo;"
        // comes out unchanged.
        out += '&';
        return 1;
    }

    // Each byte after the first carries six bits of the code: 0x20AC takes the three-byte branch
    // and becomes E2 82 AC.
    static void append_utf8(std::string& out, unsigned long code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Clears the document so that no half-read tree is left. The pointers in open_ dangle after
    // this, so run() must return at once.
    xml_parse_result fail(const char* why, std::ptrdiff_t offset) {
        doc_.root_.children.clear();
        doc_.nodes_.clear();
        return {false, why, offset};
    }

    xml_document& doc_;
    std::string_view text_;
    size_t at_ = 0;
    std::vector<detail::Node*> open_;
};

xml_parse_result xml_document::load_buffer(const void* contents, std::size_t size, unsigned int) {
    // The root's children point into nodes_, so both are cleared together. Handles from an earlier
    // load are invalid from here on.
    root_.children.clear();
    nodes_.clear();
    if (!contents) return {false, "No document element found", 0};
    return Reader(*this, std::string_view(static_cast<const char*>(contents), size)).run();
}

}  // namespace pugi
