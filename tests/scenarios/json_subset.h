// Just enough JSON for the scenario tests: parse a trace line or an
// expectation, and ask whether an event contains the expected fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

/// A parsed JSON value; objects keep their fields in order.
struct Json {
    enum class Type { null, boolean, number, string, array, object };
    Type type = Type::null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> items;
    struct Field;
    std::vector<Field> fields;

    /// The field `key` of an object, or null.
    const Json* find(std::string_view key) const;
};

/// One field of an object.
struct Json::Field {
    std::string key;
    Json value;
};

/// Parses one complete JSON value; on failure says why in `error`.
std::optional<Json> parse_json(std::string_view text, std::string* error = nullptr);

/// Numbers this close count as equal.
inline constexpr double kNumberTolerance = 1e-3;

/// True when `value` has every field of `pattern` with an equal value:
/// nested objects compare as subsets, arrays element by element and exactly,
/// numbers within kNumberTolerance.
bool contains(const Json& value, const Json& pattern);

/// Exact comparison (numbers within kNumberTolerance).
bool equal(const Json& a, const Json& b);

}  // namespace scenario
