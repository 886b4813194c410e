// The C++ library that comes with the WebAssembly toolchain has the integer
// from_chars / to_chars but not the floating-point ones, which the engine's
// property-list reader and the trace's number format use. The wasm build
// force-includes this file when its library lacks them; it adds the two
// double overloads the game calls, on top of the C library's strtod and
// snprintf (the module always runs in the "C" locale).
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

/// Reads a double the from_chars way: no leading space or '+', no hex prefix,
/// "inf" and "nan" allowed; the value is left alone when nothing matches.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto starts = [&](const char* at, const char* word) {
        for (; *word; ++word, ++at) {
            if (at == last || lower(*at) != *word) return false;
        }
        return true;
    };
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* end = nullptr;
    if (starts(p, "infinity")) {
        end = p + 8;
    } else if (starts(p, "inf")) {
        end = p + 3;
    } else if (starts(p, "nan")) {
        end = p + 3;
    } else {
        const char* q = p;
        int digits = 0;
        for (; q != last && is_digit(*q); ++q) ++digits;
        if (q != last && *q == '.') {
            for (++q; q != last && is_digit(*q); ++q) ++digits;
        }
        if (digits == 0) return {first, errc::invalid_argument};
        end = q;
        // An exponent counts only with digits after it.
        if (q != last && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            if (e != last && (*e == '+' || *e == '-')) ++e;
            if (e != last && is_digit(*e)) {
                while (e != last && is_digit(*e)) ++e;
                end = e;
            }
        }
    }
    char buffer[512];
    const size_t length = static_cast<size_t>(end - first);
    if (length >= sizeof buffer) return {first, errc::result_out_of_range};
    memcpy(buffer, first, length);
    buffer[length] = '\0';
    errno = 0;
    const double parsed = strtod(buffer, nullptr);
    if (errno == ERANGE) return {end, errc::result_out_of_range};
    value = parsed;
    return {end, errc()};
}

/// Writes a double with `precision` digits in the given format.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    const char* pattern = format == chars_format::fixed        ? "%.*f"
                          : format == chars_format::scientific ? "%.*e"
                          : format == chars_format::hex        ? "%.*a"
                                                               : "%.*g";
    const ptrdiff_t room = last - first;
    char buffer[512];
    const int n = snprintf(buffer, sizeof buffer, pattern, precision, value);
    if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > room)
        return {last, errc::value_too_large};
    memcpy(first, buffer, static_cast<size_t>(n));
    return {first + n, errc()};
}

}  // namespace std
