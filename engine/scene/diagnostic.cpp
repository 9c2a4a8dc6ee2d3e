#include "engine/scene/diagnostic.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string Diagnostic::text() const {
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line);
    s += ": ";
    std::string where;
    auto part = [&](const char* what, const std::string& v) {
        if (v.empty()) return;
        if (!where.empty()) where += ", ";
        where += std::string(what) + " '" + v + "'";
    };
    part("object", objectPath);
    part("component", component);
    part("field", field);
    if (!where.empty()) s += where + ": ";
    return s + message;
}

namespace {

int cost(char x, char y) {
    if (x == y) return 0;
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)) ? 1
                                                                                                      : 10;
}

// Edit distance in tenths: an insertion, deletion, change or swap of two neighbours costs 10,
// a change of letter case 1. Swapped letters are the commonest slip ("Guage").
int distance(std::string_view a, std::string_view b) {
    size_t w = b.size() + 1;
    std::vector<int> d((a.size() + 1) * w);
    for (size_t j = 0; j < w; ++j)
        d[j] = static_cast<int>(j) * 10;
    for (size_t i = 1; i <= a.size(); ++i) {
        d[i * w] = static_cast<int>(i) * 10;
        for (size_t j = 1; j <= b.size(); ++j) {
            int best = std::min({d[(i - 1) * w + j] + 10, d[i * w + j - 1] + 10,
                                 d[(i - 1) * w + j - 1] + cost(a[i - 1], b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, d[(i - 2) * w + j - 2] + 10);
            d[i * w + j] = best;
        }
    }
    return d.back();
}

} // namespace

std::string nearestNameOf(std::string_view name, const std::vector<std::string_view>& candidates) {
    // Up to a third of the letters may be wrong (at least one, at most three) before a
    // suggestion stops being a likely misspelling and becomes noise.
    int limit = std::clamp(static_cast<int>(name.size()) / 3, 1, 3) * 10 + 9;
    int best = limit + 1;
    std::string_view found;
    for (auto c : candidates) {
        if (c == name) continue;
        int d = distance(name, c);
        if (d < best) {
            best = d;
            found = c;
        }
    }
    return std::string(found);
}

} // namespace engine
