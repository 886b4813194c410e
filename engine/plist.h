// Reader of XML property lists, the format particle editors write. Strict about
// structure (a broken file is an error naming its line), lenient about values
// (a bad number reads as missing, so the key takes its default).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::plist {

struct Value;
/// A dictionary: keys in file order are not needed, so a sorted map.
using Dict = std::map<std::string, Value, std::less<>>;
using Array = std::vector<Value>;
/// Raw bytes of a <data> element.
using Data = std::vector<unsigned char>;
/// The value of a key whose element could not be read (the key's default applies).
struct Invalid {};

struct Value {
    std::variant<Invalid, bool, std::int64_t, double, std::string, Data, Array, Dict> v;

    /// A number from <real>, <integer>, <true/>/<false/> or a numeric string.
    std::optional<double> number() const;
    /// Text of a <string>, or the bytes of <data> as text.
    std::optional<std::string> text() const;
    const Dict* dict() const { return std::get_if<Dict>(&v); }
};

/// The outcome of a parse: the root dictionary, or an error with its line.
struct ParseResult {
    std::optional<Dict> root;
    std::string error;
    int line = 0;
    std::vector<std::string> warnings;
};

/// Parses a property list whose root is a dictionary.
ParseResult parse(std::string_view bytes);

/// Base64 text as bytes, whitespace skipped; nothing when it holds any other
/// character, or padding anywhere but at the end.
std::optional<Data> decode_base64_strict(std::string_view text);

/// The number under `key`, or `fallback` when it is missing or unreadable.
double number_or(const Dict& dict, std::string_view key, double fallback = 0);
/// The text under `key`, or empty.
std::string text_or_empty(const Dict& dict, std::string_view key);

}  // namespace engine::plist
