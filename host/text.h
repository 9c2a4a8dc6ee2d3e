// Numbers as text. The locale-aware pair follows the player's locale: the one the program set
// with setPlayerLocale at start (from the device's settings), or else the program's current C++
// locale (std::locale(), which std::locale::global sets). It reads the decimal point and
// digit-group separator from the locale's numpunct facet; the 2-vector form is the same in
// every locale. The player's locale is kept apart from the global one on purpose: the files the
// program reads (scenes, settings, configuration) are parsed in the classic locale whatever
// language the player's numbers are written in.
// Headers only: these are plain functions of the standard library, needing no engine.
#pragma once

#include <array>
#include <charconv>
#include <locale>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "host/types.h"

namespace host::text {

namespace detail {
inline std::optional<std::locale>& playerLocale() {
    static std::optional<std::locale> chosen;
    return chosen;
}
} // namespace detail

// The locale the player's numbers are written in, from now on; nothing goes back to the
// program's current locale.
inline void setPlayerLocale(std::optional<std::locale> locale) { detail::playerLocale() = std::move(locale); }
inline std::locale numberLocale() {
    const auto& chosen = detail::playerLocale();
    return chosen ? *chosen : std::locale();
}

// The general number form with at most seven significant digits, as the player's language
// writes it: 10 gives "10", 12.5 gives "12.5" (or "12,5" where a comma is the decimal mark),
// 0.3333333 gives "0.3333333", 1e7 gives "1e+07". No digit-group separators.
inline std::string formatFloat(float value) {
    std::array<char, 48> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 7);
    std::string out(buf.data(), r.ptr);
    const char point = std::use_facet<std::numpunct<char>>(numberLocale()).decimal_point();
    for (char& c : out)
        if (c == '.') c = point;
    return out;
}

// Reads a number the way the player's language writes it: white space around it, a sign, the
// locale's decimal point, an exponent (e or E, with its own sign), and the locale's digit-group
// separator between digits, which is ignored wherever it stands (so where a full stop groups
// digits, "1.5" reads as 15). False, leaving `out` alone, for anything else, the empty text
// included.
inline bool parseFloat(std::string_view text, float& out) {
    const std::locale locale = numberLocale();
    const auto& punct = std::use_facet<std::numpunct<char>>(locale);
    const char point = punct.decimal_point();
    const bool grouped = !punct.grouping().empty() && punct.grouping()[0] > 0;
    const char group = punct.thousands_sep();
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    size_t b = 0, e = text.size();
    while (b < e && space(text[b]))
        ++b;
    while (e > b && space(text[e - 1]))
        --e;
    std::string plain;
    plain.reserve(e - b);
    bool sawDigit = false, sawPoint = false, sawExponent = false, sawSign = false;
    for (size_t i = b; i < e; ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool prevDigit = i > b && text[i - 1] >= '0' && text[i - 1] <= '9';
        const bool nextDigit = i + 1 < e && text[i + 1] >= '0' && text[i + 1] <= '9';
        if (digit) {
            sawDigit = true;
            plain += c;
        } else if (grouped && c == group && c != point && !sawPoint && !sawExponent && prevDigit &&
                   nextDigit) {
            continue; // a group separator between digits of the whole part
        } else if (c == point && !sawPoint && !sawExponent) {
            sawPoint = true;
            plain += '.';
        } else if ((c == 'e' || c == 'E') && sawDigit && !sawExponent) {
            sawExponent = true;
            plain += 'e';
        } else if ((c == '+' || c == '-') && !sawSign && i == b) {
            sawSign = true; // the number's own sign, before anything else
            if (c == '-') plain += '-';
        } else if ((c == '+' || c == '-') && sawExponent && (text[i - 1] == 'e' || text[i - 1] == 'E')) {
            if (c == '-') plain += '-';
        } else {
            return false;
        }
    }
    if (!sawDigit) return false;
    float v = 0;
    auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) return false;
    out = v;
    return true;
}

// A number for a message about a scene's values: six decimals at the most, the zeros after the
// last significant one dropped, so 2.5 gives "2.5", 0 gives "0" and 1.25e-7 gives "0".
inline std::string decimal(float value) {
    std::string s = std::to_string(value);
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The engine's text form of a 2-vector: "(150.0, 120.0)", one decimal each and a point as the
// decimal mark whatever the player's language, for log lines that tools read back.
inline std::string vec2(Vec2 v) {
    std::array<char, 96> buf{};
    std::string out = "(";
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v.x, std::chars_format::fixed, 1);
    out.append(buf.data(), r.ptr);
    out += ", ";
    r = std::to_chars(buf.data(), buf.data() + buf.size(), v.y, std::chars_format::fixed, 1);
    out.append(buf.data(), r.ptr);
    out += ')';
    return out;
}

} // namespace host::text
