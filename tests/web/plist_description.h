// A property-list parse written out as text, every value with its type and its
// exact bits (reals in hexadecimal), so that two parses compare as strings and
// a difference shows where it is. A failed parse is written as its line only:
// the two XML parsers word their errors differently.
#pragma once

#include <cstdio>
#include <string>
#include <variant>

#include "engine/plist.h"

namespace plist_description {

// Turns a parse result into text by recursion. The ParseResult overload picks between an error
// line and the root value; the Dict and Value overloads then call each other down the tree, adding
// to one shared string. The caller writes the indent before a value, and each container indents
// its own items and closing bracket. Strings, keys and raw data all pass through quote, so the
// result is printable ASCII apart from the warnings, which are added as they are.
inline void quote(const std::string& text, std::string& out) {
    out += '"';
    // As a signed char, a byte such as 0xE9 would be negative and print as FFFFFFE9 instead of E9.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Declared ahead because the Dict overload below calls this one, which in turn calls it back.
inline void describe(const engine::plist::Value& value, int indent, std::string& out);

inline void describe(const engine::plist::Dict& dict, int indent, std::string& out) {
    out += "dict {\n";
    for (const auto& [key, value] : dict) {
        out.append(static_cast<size_t>(indent + 2), ' ');
        quote(key, out);
        out += ": ";
        describe(value, indent + 2, out);
        out += '\n';
    }
    out.append(static_cast<size_t>(indent), ' ');
    out += '}';
}

inline void describe(const engine::plist::Value& value, int indent, std::string& out) {
    namespace plist = engine::plist;
    // A kind of value without a branch in this chain would write nothing, and a difference in it
    // would go unseen.
    if (std::holds_alternative<plist::Invalid>(value.v)) {
        out += "invalid";
    } else if (const bool* b = std::get_if<bool>(&value.v)) {
        out += *b ? "true" : "false";
    } else if (const auto* i = std::get_if<std::int64_t>(&value.v)) {
        out += "integer " + std::to_string(*i);
    } else if (const double* d = std::get_if<double>(&value.v)) {
        char bits[40];
        // %a writes the double exactly, so two reals that differ only in their last bit give
        // different text.
        std::snprintf(bits, sizeof bits, "real %a", *d);
        out += bits;
    } else if (const auto* s = std::get_if<std::string>(&value.v)) {
        out += "string ";
        quote(*s, out);
    } else if (const auto* data = std::get_if<plist::Data>(&value.v)) {
        out += "data ";
        quote(std::string(data->begin(), data->end()), out);
    } else if (const auto* array = std::get_if<plist::Array>(&value.v)) {
        out += "array [\n";
        for (const plist::Value& item : *array) {
            out.append(static_cast<size_t>(indent + 2), ' ');
            describe(item, indent + 2, out);
            out += '\n';
        }
        out.append(static_cast<size_t>(indent), ' ');
        out += ']';
    } else if (const auto* dict = std::get_if<plist::Dict>(&value.v)) {
        describe(*dict, indent, out);
    }
}

inline std::string describe(const engine::plist::ParseResult& result) {
    if (!result.root) return "error at line " + std::to_string(result.line);
    std::string out;
    describe(*result.root, 0, out);
    // Warnings follow the tree in the order they were reported, so a change in their order counts
    // as a difference.
    for (const std::string& warning : result.warnings) out += "\nwarning: " + warning;
    return out;
}

}  // namespace plist_description
