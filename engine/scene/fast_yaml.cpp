#include "engine/scene/fast_yaml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

// yaml-cpp stops at 500 nested values; nothing we write comes near this.
constexpr int kMaxDepth = 100;
// yaml-cpp refuses a key whose ':' stands more than 1024 characters after its start.
constexpr std::ptrdiff_t kMaxKey = 1000;

// Bytes after which yaml-cpp reads the text differently from plain UTF-8 lines: control
// characters (a tab counts against indentation; 0x04 reads as the end of the stream), a CR on its
// own (not a line break to yaml-cpp, though it is to an editor), a byte-order mark or a start that
// yaml-cpp may take for UTF-16 or UTF-32, and the Unicode line breaks NEL, LS and PS.
bool plainBytes(const unsigned char* s, size_t i, size_t n) {
    const unsigned char c = s[i];
    if (c >= 0x20 && c < 0x7F) return true;
    if (c == '\n') return true;
    if (c == '\r') return i + 1 < n && s[i + 1] == '\n';
    if (c == 0xC2) return !(i + 1 < n && s[i + 1] == 0x85);
    if (c == 0xE2) return !(i + 2 < n && s[i + 1] == 0x80 && (s[i + 2] == 0xA8 || s[i + 2] == 0xA9));
    return c >= 0x80;
}

bool plainText(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    if (n > 0 && (s[0] == 0xEF || s[0] == 0xFE || s[0] == 0xFF)) return false;
    // Eight bytes at a time: most words of a scene file are printable ASCII and line feeds, and
    // checking them byte by byte took a quarter of the whole read.
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u, lows = 0x7F7F7F7F7F7F7F7Fu;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, s + i, 8);
        const uint64_t low7 = x & lows;
        // High bit set in each byte below 0x20 (and not itself 0x80 or above) …
        const uint64_t control = ~((low7 + 0x6060606060606060u) | x) & highs;
        // … in each line feed …
        const uint64_t lf = x ^ (ones * '\n');
        const uint64_t lineFeed = ~(((lf & lows) + lows) | lf) & highs;
        // … and in each byte of 0x7F or above.
        const uint64_t high = (x | (low7 + ones)) & highs;
        if (((control & ~lineFeed) | high) == 0) continue;
        for (size_t j = i; j < i + 8; ++j)
            if (!plainBytes(s, j, n)) return false;
    }
    for (; i < n; ++i)
        if (!plainBytes(s, i, n)) return false;
    return true;
}

bool lineEnd(char c) {
    // The text ends in its terminating NUL, the only one there is once plainText() has passed it.
    return c == '\n' || c == '\r' || c == '\0';
}
bool blankOrEnd(char c) {
    return c == ' ' || lineEnd(c);
}
bool flowIndicator(char c) {
    return c == ',' || c == '[' || c == ']' || c == '{' || c == '}';
}

// YAML's plain spellings of an empty value.
bool nullWord(std::string_view s) {
    return s == "~" || s == "null" || s == "Null" || s == "NULL";
}

bool hexDigit(char c, unsigned& v) {
    if (c >= '0' && c <= '9') return v = static_cast<unsigned>(c - '0'), true;
    if (c >= 'a' && c <= 'f') return v = static_cast<unsigned>(c - 'a' + 10), true;
    if (c >= 'A' && c <= 'F') return v = static_cast<unsigned>(c - 'A' + 10), true;
    return false;
}

void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// What a backslash and `e` stand for in double quotes, as yaml-cpp reads them; nothing for an
// escape yaml-cpp refuses, and for \N and \_, which yaml-cpp 0.7 writes as one byte each, not as
// UTF-8 (the hex escapes \x, \u and \U are read where this is called).
std::string_view escaped(char e) {
    switch (e) {
    case '0':
        return {"\0", 1};
    case 'a':
        return "\a";
    case 'b':
        return "\b";
    case 't':
        return "\t";
    case 'n':
        return "\n";
    case 'v':
        return "\v";
    case 'f':
        return "\f";
    case 'r':
        return "\r";
    case 'e':
        return "\x1B";
    case ' ':
        return " ";
    case '"':
        return "\"";
    case '\'':
        return "'";
    case '\\':
        return "\\";
    case '/':
        return "/";
    case 'L':
        return "\xE2\x80\xA8";
    case 'P':
        return "\xE2\x80\xA9";
    default:
        return {};
    }
}

// The characters at which a plain scalar may stop, in block and in flow context: one look-up a
// character instead of a dozen comparisons, in the loop that reads most of a scene's bytes.
constexpr std::array<bool, 256> stopsFor(bool inFlow) {
    std::array<bool, 256> t{};
    for (char c : {'\0', '\n', '\r', ':', ' '})
        t[static_cast<unsigned char>(c)] = true;
    if (inFlow)
        for (char c : {',', '[', ']', '{', '}', '?'})
            t[static_cast<unsigned char>(c)] = true;
    return t;
}
constexpr std::array<bool, 256> kBlockStops = stopsFor(false);
constexpr std::array<bool, 256> kFlowStops = stopsFor(true);

// Where a plain scalar stopped.
enum class End { Line, Colon, Comment, Flow };

// One pass over the text, writing values as it meets them. Every function answers false to
// decline; the caller throws the half-written tree away.
//
// yaml-cpp's line for a value is where its first token starts: a map's at its first key, a list's
// at its first '-' or '['. An empty value (`key:` or `-` with nothing after it) takes the line of
// the token yaml-cpp reads next, which is the next content, or the end of the text.
class Reader {
  public:
    Reader(const std::string& text, DocumentWriter& out)
        : p_(text.c_str()), lineStart_(text.c_str()), out_(out) {
        std::fill(std::begin(recent_), std::end(recent_), UINT32_MAX);
    }

    bool document() {
        skipToContent();
        if (*p_ == '\0') return true; // nothing but comments: yaml-cpp reads no document either
        if (p_ == lineStart_ && p_[0] == '-' && p_[1] == '-' && p_[2] == '-' && blankOrEnd(p_[3])) {
            p_ += 3;
            if (!endOfLine() || !nextContent()) return false;
            if (*p_ == '\0') return false; // a document of nothing; rare enough to leave to yaml-cpp
        } else if (marker()) {
            return false;
        }
        bool ok = blockEntry() ? blockSeq(0) : blockMap(0);
        // yaml-cpp stops at the end of the root value and ignores whatever follows it; we leave
        // such a text to it rather than read it differently.
        return ok && *p_ == '\0';
    }

  private:
    int column() const { return static_cast<int>(p_ - lineStart_); }
    void spaces() {
        while (*p_ == ' ')
            ++p_;
    }
    void comment() {
        while (!lineEnd(*p_))
            ++p_;
    }
    bool blockEntry() const { return p_[0] == '-' && blankOrEnd(p_[1]); }

    // Past spaces, comments and line breaks to the next token. Callers come here at the start of a
    // line or after a blank, where a '#' always opens a comment.
    void skipToContent() {
        while (true) {
            spaces();
            if (*p_ == '#') comment();
            if (*p_ == '\r') ++p_; // always before '\n' (plainText)
            if (*p_ != '\n') return;
            ++p_;
            ++line_;
            lineStart_ = p_;
        }
    }
    // A document marker or a directive at the start of a line.
    bool marker() const {
        if (p_ != lineStart_) return false;
        if (*p_ == '%') return true;
        return ((p_[0] == '-' && p_[1] == '-' && p_[2] == '-') ||
                (p_[0] == '.' && p_[1] == '.' && p_[2] == '.')) &&
               blankOrEnd(p_[3]);
    }
    bool nextContent() {
        skipToContent();
        return !marker();
    }
    // The rest of a line after its value: spaces, perhaps a comment after a blank, the line's end.
    bool endOfLine() {
        spaces();
        if (*p_ == '#' && p_[-1] == ' ') comment();
        return lineEnd(*p_);
    }

    // A plain scalar, or YAML's empty value. Short texts recur (keys above all, then small
    // numbers and type names), so each shares the text last written with the same length, first
    // and last character and context, when it is the same; a clash only costs a copy.
    void plainValue(int line, std::string_view text, bool isKey = false) {
        if (nullWord(text)) {
            out_.null(line);
            return;
        }
        const size_t n = text.size();
        if (n == 0 || n > 16) {
            out_.scalar(line, text);
            return;
        }
        const size_t h =
            n * 7 + static_cast<unsigned char>(text[0]) * 3 + static_cast<unsigned char>(text[n - 1]);
        out_.scalar(line, text, recent_[h % kRecent + (isKey ? kRecent : 0)]);
    }

    // Whether a plain scalar may start here. Stricter than YAML: a first character that YAML
    // reads as an indicator in any context, or that yaml-cpp versions treat differently, declines.
    bool plainStart(bool inFlow) const {
        switch (p_[0]) {
        case '\0':
        case ' ':
        case '\n':
        case '\r':
        case ',':
        case '[':
        case ']':
        case '{':
        case '}':
        case '#':
        case '&':
        case '*':
        case '!':
        case '|':
        case '>':
        case '\'':
        case '"':
        case '%':
        case '@':
        case '`':
        case '?':
        case ':':
            return false;
        case '-':
            return !blankOrEnd(p_[1]) && !(inFlow && flowIndicator(p_[1])) && p_[1] != '#' && p_[1] != ':';
        default:
            return true;
        }
    }

    // A plain scalar from p_ (plainStart() holds) on this line: leaves p_ where it stops, `text`
    // without its trailing spaces.
    End plain(bool inFlow, std::string_view& text) {
        const char* start = p_;
        const bool* stops = inFlow ? kFlowStops.data() : kBlockStops.data();
        End why;
        while (true) {
            while (!stops[static_cast<unsigned char>(*p_)])
                ++p_;
            const char c = *p_;
            if (lineEnd(c)) {
                why = End::Line;
                break;
            }
            if (c == ':' && (blankOrEnd(p_[1]) || (inFlow && flowIndicator(p_[1])))) {
                why = End::Colon;
                break;
            }
            if (c == ' ' && p_[1] == '#') {
                why = End::Comment;
                break;
            }
            if (inFlow && (flowIndicator(c) || c == '?')) {
                why = End::Flow;
                break;
            }
            ++p_;
        }
        const char* last = p_;
        while (last > start && last[-1] == ' ')
            --last;
        text = std::string_view(start, static_cast<size_t>(last - start));
        return why;
    }

    // A quoted scalar on this line from its opening quote at p_; p_ ends after the closing one.
    bool quoted(std::string& out) {
        const char q = *p_++;
        if (q == '\'') {
            while (true) {
                const char* run = p_;
                while (*p_ != '\'' && !lineEnd(*p_))
                    ++p_;
                out.append(run, p_);
                if (*p_ != '\'') return false; // over a line break, or unclosed
                if (p_[1] != '\'') {
                    ++p_;
                    return true;
                }
                out += '\'';
                p_ += 2;
            }
        }
        while (true) {
            const char* run = p_;
            while (*p_ != '"' && *p_ != '\\' && !lineEnd(*p_))
                ++p_;
            out.append(run, p_);
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            if (*p_ != '\\' || lineEnd(p_[1])) return false;
            const char e = p_[1];
            p_ += 2;
            const int digits = e == 'x' ? 2 : e == 'u' ? 4 : e == 'U' ? 8 : 0;
            if (!digits) {
                std::string_view stands = escaped(e);
                if (stands.empty()) return false;
                out += stands;
                continue;
            }
            unsigned cp = 0;
            for (int i = 0; i < digits; ++i, ++p_) {
                unsigned d = 0;
                if (!hexDigit(*p_, d)) return false;
                cp = cp * 16 + d;
            }
            if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false; // yaml-cpp errs
            appendUtf8(out, cp);
        }
    }

    // A block map's key at p_, through its ':'.
    bool key() {
        const char* start = p_;
        const int line = line_;
        if (*p_ == '"' || *p_ == '\'') {
            std::string text;
            if (!quoted(text)) return false;
            spaces();
            if (*p_ != ':' || !blankOrEnd(p_[1]) || p_ - start > kMaxKey) return false;
            ++p_;
            out_.scalar(line, text);
            return true;
        }
        if (!plainStart(false)) return false;
        std::string_view text;
        if (plain(false, text) != End::Colon || p_ - start > kMaxKey) return false;
        ++p_;
        plainValue(line, text, true);
        return true;
    }

    // Whether the line from p_ holds `key:`, making a list item a map. p_ stays.
    bool keyAhead() {
        const char* start = p_;
        bool isKey = false;
        if (*p_ == '"' || *p_ == '\'') {
            std::string text;
            if (quoted(text)) {
                spaces();
                isKey = *p_ == ':' && blankOrEnd(p_[1]);
            }
        } else if (plainStart(false)) {
            std::string_view text;
            isKey = plain(false, text) == End::Colon;
        }
        p_ = start;
        return isKey;
    }

    // A block map whose first key is at p_; its keys all stand at that column.
    bool blockMap(int depth) {
        if (depth > kMaxDepth) return false;
        const int col = column();
        out_.open(Document::Type::Map, line_);
        while (true) {
            if (!key()) return false;
            spaces();
            if (*p_ == '#' || lineEnd(*p_)) {
                comment();
                if (!nextContent() || !below(col, true, depth)) return false;
            } else if (!inlineValue(depth, col)) {
                return false;
            }
            if (*p_ == '\0') break;
            const int c = column();
            if (c < col) break;
            // Deeper than the keys, or a '-' at their column that no `key:` opened: yaml-cpp errs.
            if (c > col || blockEntry()) return false;
        }
        out_.close();
        return true;
    }

    // A block list whose first '-' is at p_.
    bool blockSeq(int depth) {
        if (depth > kMaxDepth) return false;
        const int col = column();
        out_.open(Document::Type::Sequence, line_);
        while (true) {
            ++p_; // the '-'
            spaces();
            if (*p_ == '#' || lineEnd(*p_)) {
                comment();
                if (!nextContent() || !below(col, false, depth)) return false;
            } else if (blockEntry()) {
                return false; // "- - a": a list opened inside an item's line
            } else if (keyAhead()) {
                if (!blockMap(depth + 1)) return false;
            } else if (!inlineValue(depth, col)) {
                return false;
            }
            if (*p_ == '\0') break;
            const int c = column();
            if (c < col || (c == col && !blockEntry())) break;
            if (c > col) return false;
        }
        out_.close();
        return true;
    }

    // The value of a `key:` or `-` that ends its line, p_ at the next content: a block map or
    // list below it, or nothing. `col` is the map's or list's column; under a key, a list may
    // stand at the key's own column.
    bool below(int col, bool inMap, int depth) {
        if (*p_ != '\0') {
            const int c = column();
            if (c > col) return blockEntry() ? blockSeq(depth + 1) : blockMap(depth + 1);
            if (inMap && c == col && blockEntry()) return blockSeq(depth + 1);
        }
        out_.null(line_);
        return true;
    }

    // A value on the line of its key or '-', from p_ to the next content. `col` is the column of
    // the map or list it belongs to: a flow collection may go on over lines indented deeper.
    bool inlineValue(int depth, int col) {
        const int line = line_;
        if (*p_ == '[' || *p_ == '{') {
            flowFloor_ = col;
            if (!flow(depth + 1)) return false;
        } else if (*p_ == '"' || *p_ == '\'') {
            std::string text;
            if (!quoted(text)) return false;
            out_.scalar(line, text);
        } else {
            std::string_view text;
            if (!plainStart(false) || plain(false, text) == End::Colon) return false; // "a: b: c"
            plainValue(line, text);
        }
        return endOfLine() && nextContent();
    }

    // Inside a flow collection: past spaces, and past line breaks where the next line goes on
    // deeper than the block the collection belongs to. A comment, a blank line or a line that is
    // not indented past that block declines.
    bool flowSpace() {
        spaces();
        while (lineEnd(*p_) && *p_ != '\0') {
            if (*p_ == '\r') ++p_; // always before '\n' (plainText)
            ++p_;
            ++line_;
            lineStart_ = p_;
            spaces();
            if (column() <= flowFloor_ || lineEnd(*p_) || *p_ == '#') return false;
        }
        return true;
    }

    // A flow list or map, from its bracket at p_ to after the closing one; it may go on over
    // several lines.
    bool flow(int depth) {
        if (depth > kMaxDepth) return false;
        const bool isMap = *p_ == '{';
        const char close = isMap ? '}' : ']';
        out_.open(isMap ? Document::Type::Map : Document::Type::Sequence, line_);
        ++p_;
        if (!flowSpace()) return false;
        if (*p_ == close) {
            ++p_;
            out_.close();
            return true;
        }
        while (true) {
            if (isMap) {
                if (!flowKey() || !flowSpace()) return false;
            }
            if (!flowItem(depth) || !flowSpace()) return false;
            if (*p_ == ',') {
                ++p_;
                if (!flowSpace()) return false;
                if (*p_ == close) return false; // a trailing comma
                continue;
            }
            if (*p_ != close) return false;
            ++p_;
            break;
        }
        out_.close();
        return true;
    }

    // A flow map's key at p_, through ": ".
    bool flowKey() {
        const int line = line_;
        if (*p_ == '"' || *p_ == '\'') {
            std::string text;
            if (!quoted(text)) return false;
            spaces();
            if (p_[0] != ':' || p_[1] != ' ') return false;
            out_.scalar(line, text);
        } else {
            std::string_view text;
            if (!plainStart(true) || plain(true, text) != End::Colon || p_[1] != ' ') return false;
            plainValue(line, text, true);
        }
        p_ += 2;
        return true;
    }

    // An item of a flow list, or a value of a flow map, at p_.
    bool flowItem(int depth) {
        const int line = line_;
        if (*p_ == '[' || *p_ == '{') return flow(depth + 1);
        if (*p_ == '"' || *p_ == '\'') {
            std::string text;
            if (!quoted(text)) return false;
            out_.scalar(line, text);
            return true;
        }
        std::string_view text;
        if (!plainStart(true) || plain(true, text) != End::Flow) return false;
        if (*p_ != ',' && *p_ != ']' && *p_ != '}') return false;
        plainValue(line, text);
        return true;
    }

    static constexpr size_t kRecent = 64;

    const char* p_;
    const char* lineStart_;
    int line_ = 1;
    DocumentWriter& out_;
    uint32_t recent_[2 * kRecent];
    int flowFloor_ = 0; // the column a flow collection's later lines must go deeper than // values', then keys' texts, by plainValue()'s hash
};

} // namespace

std::shared_ptr<const Document> fastParse(const std::string& text) {
    if (!plainText(text)) return nullptr;
    auto doc = std::make_shared<Document>();
    DocumentWriter out(*doc);
    // About one value for every 8 bytes of a scene file, nearly all of them scalars; most of
    // those share their text with an earlier one.
    out.reserve(text.size() / 8 + 16, text.size() / 32 + 16);
    Reader reader(text, out);
    if (!reader.document()) return nullptr;
    return doc;
}

} // namespace engine
