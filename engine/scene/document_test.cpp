/*
 * Holds the project's own YAML reader, engine::fastParse(), to what yaml-cpp makes of the same
 * text. dump() turns a parsed tree into text with line numbers and types, so two readers agree
 * exactly when their strings are equal; byYamlCpp() and byLoader() put an error into the same
 * string form, which lets failures be compared the same way. Fixed tables give texts the reader
 * must take and texts it must decline, and further tests feed in odd bytes, the asset files, a
 * generated scene and random edits. The last test checks the node interface directly.
 */
#include "engine/scene/document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/fast_yaml.h"

namespace {

using engine::DocNode;
using engine::Document;

// Bytes outside printable ASCII as \xNN, so that a failure shows where two texts differ.
std::string shown(const std::string& s) {
    std::string out;
    for (char ch : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative; the cast makes the range
        // test and the shift below work on 0 to 255.
        auto c = static_cast<unsigned char>(ch);
        // Line feeds fall outside the range too and come out as \x0a, so a value holding a line
        // break still takes one line in dump().
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            const char* hex = "0123456789abcdef";
            out += "\\x";
            // The high four bits come first, then the low four: byte 0xC3 gives 'c' and '3', shown
            // as \xc3.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A tree as text, one value a line with its type, line and text: what two trees are compared by,
// and what a failing test shows.
void dump(const DocNode& n, int depth, std::string& out) {
    // Two spaces a level. Nesting is visible only through this indentation, so without it trees of
    // different shape could print alike.
    out.append(static_cast<size_t>(depth) * 2, ' ');
    // The line is part of what is compared: a tree with the right values but one wrong line number
    // fails.
    out += std::to_string(n.line()) + " ";
    // A null prints as a bare ~ and text prints in quotes, so `a: ~` and `a: "~"` give different
    // dumps.
    if (n.IsNull()) {
        out += "~\n";
    } else if (n.IsScalar()) {
        out += "'" + shown(n.Scalar()) + "'\n";
    } else if (n.IsSequence()) {
        out += "list of " + std::to_string(n.size()) + "\n";
        for (const auto& item : n.items())
            dump(item, depth + 1, out);
    } else if (n.IsMap()) {
        out += "map of " + std::to_string(n.size()) + "\n";
        // Pairs are written in the order the node gives them, without sorting or merging, so a key
        // given twice shows up twice and a change of order counts as a difference.
        for (const auto& [k, v] : n.pairs()) {
            // A key is dumped as a node of its own, since it can be null as in `~: key`. The value
            // goes one level deeper than its key: `a: 1` prints "1 map of 1", then "  1 'a'", then
            // "    1 '1'".
            dump(k, depth + 1, out);
            dump(v, depth + 2, out);
        }
    } else {
        // Reached by a node that is none of the kinds above, so an absent value still leaves a
        // line in the dump.
        out += "absent\n";
    }
}

// The string starts with the root's line number, so it can never be mistaken for the "error on
// line" form that byYamlCpp() and byLoader() return.
std::string tree(const std::shared_ptr<const Document>& doc) {
    std::string out;
    dump(doc->root(), 0, out);
    return out;
}

// yaml-cpp's tree, or its error.
std::string byYamlCpp(const std::string& text) {
    int line = 0;
    std::string error;
    auto doc = Document::parseWithYamlCpp(text, line, error);
    // Line and message both go into the string, so comparing two failures checks where the error
    // was reported as well as its wording.
    return doc ? tree(doc) : "error on line " + std::to_string(line) + ": " + error;
}

// What the loader gets: our reader's tree, or yaml-cpp's tree or error when ours declines.
std::string byLoader(const std::string& text) {
    int line = 0;
    std::string error;
    auto doc = Document::parse(text, line, error);
    // Must keep the same wording as byYamlCpp(): the tests compare the two strings whole, and a
    // change to one alone would fail each case that ends in an error.
    return doc ? tree(doc) : "error on line " + std::to_string(line) + ": " + error;
}

// `text` is a std::string and not a char pointer because a case may hold a NUL byte, given with an
// explicit length. `name` is what a failure is traced by.
struct Case {
    const char* name;
    std::string text;
};

// Texts of the subset: our reader takes each, and its tree is yaml-cpp's.
const std::vector<Case> kSubset = {
    {"empty text", ""},
    {"comments and blank lines only", "# nothing\n\n   # here\n"},
    {"scene", "objects:\n  - name: Ground\n    position: [0, 1.5, -2]\n    components:\n"
              "      - type: Mesh\n        levels: [UI/A, UI/B]\n"},
    {"double quotes with escapes and a hash",
     R"(a: "x # not a comment \" \\ \/ \t \n \0 \a \b \v \f \r \e \  \L \P"
b: "\x41\xe7\u00e7\u0085\U0001F600"
c: "tab\there"
)"},
    {"single quotes with doubled quotes and a hash", "a: 'it''s # kept'\nb: ''''\nc: 'back\\slash'\n"},
    {"quoted keys", "\"a b\": 1\n'c: d': 2\n\"\" : 3\n"},
    {"quoted empty and null words stay text", "a: \"\"\nb: ''\nc: \"~\"\nd: 'null'\n"},
    {"template parameters and their uses",
     "params:\n  vehicle: the vehicle the buttons drive\nobject:\n  name: Hud\n  components:\n"
     "    - type: Button\n      onClick: [\"$vehicle:ArabaScript.ArabayiCalistir\", $vehicle:Horn.honk]\n"
     "      vehicle: $vehicle\n      label: $vehicle/Body\n      money: $ 5\n"
     "  children:\n    - template: templates/hud.yaml\n      with:\n        vehicle: $vehicle\n"
     "        camera: ~\n"},
    {"null words", "a: ~\nb: null\nc: Null\nd: NULL\ne: nULL\n~: key\n"},
    {"empty values take the next token's line", "a:\nb:\n\n# note\n\nc: 1\nd:\n"},
    {"empty value at the end without a newline", "a: 1\nb:"},
    {"empty value before a dedent", "a:\n  b:\n  c:\n\n\nd: 2\n"},
    {"key followed by a nested block", "a:\n  b: 1\n  c:\n    d: [1]\ne: 2\n"},
    {"key followed by a comment and a block", "a: # about a\n  # and more\n  b: 1\n"},
    {"lists of maps", "- name: A\n  tag: x\n- name: B\n-\n  name: C\n"},
    {"empty items", "-\n- \n-   # nothing\n- ~\n-\n"},
    {"list at its key's column", "a:\n- 1\n- b: 2\n  c: 3\nd:\n  e:\n  - 5\n  f: 6\n"},
    {"list of lists by indentation", "-\n  - a\n  - b\n-\n  -\n    - c\n"},
    {"flow lists with quoted items", "a: [\"x, y\", 'z]', \"\", plain text , -1, 2.5e3]\n"},
    {"nested and empty flows", "a: [[1, 2], [], {}, [[]], {x: [1, {y: 2}]}]\nb: []\nc: {}\n"},
    {"flow maps", "a: { x: 1, \"y\": two, z: [3] }\nb: {k: ~, 'q': ''}\n"},
    {"flow nulls", "a: [~, null, NULL, '~']\n"},
    {"odd characters inside flow items", "a: [ a#b , c:d, -e, .5, \"y\" ]\nb: {k:v: 1, w: x:y}\n"},
    {"odd characters inside block text", "a: b:c\nwhat?: -\\x\nk: a, b [c\n"},
    {"trailing spaces", "a: b   \nc:    \nd: [1, 2]   \ne: 'q'  \nf:\n  - x  \n  -   \n"},
    {"comments at odd places", "# top\na: 1 # after\n# between\nb: # on key\n  - x # item\n    # deep\n"
                               "  # shallow\nc: x#not a comment\nd: \"q\" # after a quote\n#end"},
    {"comment lines deeper than a plain value", "a: one\n    # deeper\n  # less\nb: two\n"},
    {"windows line endings", "a: 1\r\nb:\r\n  - x\r\n  - 'y' \r\nc: \"z\"\r\nd:\r\n"},
    {"no final newline", "a:\n  b: [1, 2]"},
    {"no final newline after a comment", "a: 1 # end"},
    {"unicode text", "text: level açık değil\n\"ğüşiöç\": 'İı'\nlist: [çok, \"güzel\"]\nÖzel: ✓ 😀\n"},
    {"colons, dashes and hashes inside plain text", "url: http://x.org/a?b=c#d\nkey:with:colons: v\n"
                                                    "neg: -5\ndash: a - b\nk-1: -x\nbang: Level complete!\n"},
    {"plain text with brackets and commas in block context", "a: b [c] {d}, e\nf: x]\n"},
    {"spaces before a colon", "a   : 1\n\"b\"   : 2\n"},
    {"key given twice", "a: 1\na: 2\n"},
    {"leading document marker", "# c\n--- # start\na: 1\n"},
    {"leading document marker alone on its line", "---\n- a\n"},
    {"map indented at the root", "  a: 1\n  b:\n    c: 2\n"},
    {"list indented at the root", "  - a\n  - b\n"},
    {"values of every kind", "b: true\ni: -42\nf: 1e-3\nh: \"#ff000080\"\nv: [0.2, 0.4, 0.6, 1]\n"},
    {"dots and dashes that are not markers", "a: ...\nb: ---\nc:\n - x: 1\n"},
    {"override keys", "set:\n  Body:Wheel.radius: 0.34\n  ArabaScript.maksimumHiz: 80\n"},
    {"seq item that is a quoted key", "- \"a\": 1\n  b: 2\n- 'c' : 3\n"},
    {"flow over two lines", "a: [1,\n  2]\n"},
    {"points over two lines", "points: [[0, 3, -8], [0, 5, 42],\n         [10, 6.5, 55]]\nwidth: 7\n"},
    {"flows over lines in a list item", "- set: {a: 1,\n    b: [2,\n      \"3\"]}\n  c: [\n   4]\n- [5,\n  6]\n"},
};

// Texts outside the subset, or wrong: our reader declines, and the loader gets yaml-cpp's answer.
const std::vector<Case> kOutside = {
    {"anchor and alias", "a: &x 1\nb: *x\n"},
    {"alias in a flow", "a: &x [1]\nb: [*x]\n"},
    {"tag", "a: !foo 1\n"},
    {"secondary tag", "a: !!str 1\n"},
    {"literal block scalar", "a: |\n  text\n"},
    {"folded block scalar", "a: >\n  text\n"},
    {"plain scalar over two lines", "a: one\n  two\n"},
    {"plain scalar over two lines in a list", "- one\n  two\n"},
    {"plain scalar on the line below its key", "a:\n  one\n"},
    {"double-quoted over two lines", "a: \"one\n  two\"\n"},
    {"single-quoted over two lines", "a: 'one\n  two'\n"},
    {"escaped line break", "a: \"one\\\n  two\"\n"},
    {"complex key", "? a\n: b\n"},
    {"flow key", "[a, b]: c\n"},
    {"tab for indentation", "a:\n\tb: 1\n"},
    {"tab after a value", "a: 1\t\n"},
    {"directive", "%YAML 1.2\n---\na: 1\n"},
    {"second document", "a: 1\n---\nb: 2\n"},
    {"document end marker", "a: 1\n...\n"},
    {"document marker alone", "---\n"},
    {"text after the root", "- a\nb: 1\n"},
    {"flow line not deeper than its map", "a:\n  b: [1,\n  2]\n"},
    {"blank line inside a flow", "a: [1,\n\n  2]\n"},
    {"flow item ending its line", "a: [1,\n  2\n  ]\n"},
    {"trailing comma in a flow", "a: [1, 2,]\n"},
    {"compact map in a flow list", "a: [b: 1]\n"},
    {"question mark in a flow item", "a: [x?y]\n"},
    {"empty flow value", "a: {b: , c: 1}\n"},
    {"json-style flow key", "a: {\"b\":1}\n"},
    {"comment inside a flow", "a: [1, # one\n  2]\n"},
    {"comment straight after a quote", "a: \"q\"#c\n"},
    {"list inside an item's line", "- - a\n"},
    {"root scalar", "just text\n"},
    {"root flow", "[1, 2]\n"},
    {"carriage return alone", "a: 1\rb: 2\n"},
    {"byte order mark", "\xEF\xBB\xBF"
                        "a: 1\n"},
    {"next line", "a: x\xC2\x85y\n"},
    {"control character", "a: x\x04y\n"},
    {"NUL byte", std::string("a: x\0y\n", 7)},
    {"unclosed double quote", "a: \"abc\n"},
    {"unclosed flow", "a: [1, 2\nb: 3\n"},
    {"map value after a value", "a: b: c\n"},
    {"unknown escape", "a: \"\\q\"\n"},
    {"bad hex escape", "a: \"\\x4g\"\n"},
    {"surrogate escape", "a: \"\\ud800\"\n"},
    // yaml-cpp versions differ on these two: some write the character's code, not its UTF-8.
    {"next-line escape", "a: \"\\N\"\n"},
    {"no-break space escape", "a: \"\\_\"\n"},
    {"deeper key after a value", "a: 1\n  b: 2\n"},
    {"key between two columns", "a:\n    b: 1\n  c: 2\n"},
    {"list entry at a map's column", "a: 1\n- b\n"},
    {"text after a quoted value", "a: \"x\" y\n"},
    {"text after a flow", "a: [x] y\n"},
    {"scalar after a list", "- a\n  b\n"},
    {"block entry as a value", "a: - b\n"},
    {"key too long", std::string("k") + std::string(1100, 'x') + ": 1\n"},
    {"indicator at the start of a plain value", "a: @x\nb: `y\n"},
    {"very deep nesting", std::string(150, '[') + std::string(150, ']')},
};

TEST(DocumentTest, ReadsTheSubsetAsYamlCppDoes) {
    for (const Case& c : kSubset) {
        SCOPED_TRACE(c.name);
        std::string reference = byYamlCpp(c.text);
        // Checks the table before the reader: a text yaml-cpp itself refuses does not belong in
        // this list. rfind with position 0 matches only at the very start, so the word "error"
        // inside a value does no harm.
        ASSERT_EQ(reference.rfind("error", 0), std::string::npos) << reference;
        auto doc = engine::fastParse(c.text);
        // tree() dereferences the document, so a null one must end the test here; the cases after
        // it are then not run.
        ASSERT_TRUE(doc) << "our reader declined";
        EXPECT_EQ(tree(doc), reference);
    }
}

TEST(DocumentTest, DeclinesTextOutsideTheSubsetAndKeepsYamlCppsAnswer) {
    for (const Case& c : kOutside) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(engine::fastParse(c.text)) << "our reader took it";
        // Some of these texts are valid YAML, such as an anchor and its alias, and give a tree;
        // others, such as an unclosed quote, give an error. Either way the loader's string must
        // equal yaml-cpp's.
        EXPECT_EQ(byLoader(c.text), byYamlCpp(c.text));
    }
}

// The reader checks the text's bytes eight at a time; an odd byte must be caught at every place
// within a word, and text that is fine must pass at every place too.
TEST(DocumentTest, ChecksEveryByteWhereverItStands) {
    // NUL needs the count constructor, as the literal "\0" would make an empty string. 0x1f and
    // 0x7f are the bytes just outside printable ASCII, and the last three entries are the line
    // breaks NEL, LS and PS.
    const std::string odd[] = {
        "\t",       "\x01",         "\x04",        "\x1f", "\x7f", "\r", std::string(1, '\0'),
        "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    // Near neighbours of the odd bytes: C2 A0 shares its first byte with NEL, E2 80 99 its first
    // two with LS and PS, and ~ is 0x7E, one below the first refused byte. A check that looks at
    // the lead byte alone would fail here.
    const std::string fine[] = {"\xC3\xA7", "\xC2\xA0", "\xE2\x80\x99", "\xF0\x9F\x98\x80", "~"};
    // 32 bytes long, a multiple of eight; the loop below relies on that.
    const std::string line = "key: abcdefghijklmnopqrstuvwxyz\n";
    // Runs from 5, just before the 'a', to 30, just before the 'z', so the bytes always land
    // inside the value and never in the key. These 26 places cover each of the eight offsets in a
    // word at least three times.
    for (size_t at = 5; at < line.size() - 1; ++at) {
        for (const std::string& bytes : odd) {
            // The whole line in front puts the odd byte at 32 + at, in word position at % 8. With
            // at = 7, NEL's C2 ends one word and its 85 starts the next, so the check has to look
            // past the word it is in.
            std::string text = line + line.substr(0, at) + bytes + line.substr(at);
            // Goes through shown() because the text holds control bytes that would be invisible or
            // garbled in the test's output.
            SCOPED_TRACE(shown(text));
            EXPECT_FALSE(engine::fastParse(text));
            EXPECT_EQ(byLoader(text), byYamlCpp(text));
        }
        for (const std::string& bytes : fine) {
            // The five bytes of the first line shift the word position to (5 + at) % 8, which
            // still takes all eight values over the loop.
            std::string text = "a: 1\n" + line.substr(0, at) + bytes + line.substr(at);
            SCOPED_TRACE(shown(text));
            auto doc = engine::fastParse(text);
            ASSERT_TRUE(doc);
            EXPECT_EQ(tree(doc), byYamlCpp(text));
        }
    }
}

// The messages a scene author reads are yaml-cpp's, with its line.
TEST(DocumentTest, ErrorsAreYamlCppsOwn) {
    struct Error {
        std::string text;
        int line;
        const char* message;
    };
    const Error errors[] = {
        {"a: 1\nb: [1, 2\nc: 3\n", 3, "end of sequence flow not found"},
        {"a: \"abc", 1, "illegal EOF in scalar"},
        {"objects:\n  - name: A\n   tag: B\n", 3, "end of sequence not found"},
        {"a:\n  b: 1\n c: 2\n", 3, "end of map not found"},
        {"a: b: c\n", 1, "illegal map value"},
        {"a: \"\\q\"\n", 1, "unknown escape character: q"},
    };
    for (const Error& e : errors) {
        SCOPED_TRACE(e.text);
        // Fresh for each entry, so a line or message left from the one before cannot make a check
        // pass.
        int line = 0;
        std::string error;
        EXPECT_FALSE(Document::parse(e.text, line, error));
        EXPECT_EQ(line, e.line);
        EXPECT_EQ(error, e.message);
    }
}

// The order is whatever the directory iterator yields, which the standard leaves open. Tests that
// draw random numbers while going through these files may therefore edit a given file differently
// on another machine.
std::vector<std::filesystem::path> assetFiles() {
    std::vector<std::filesystem::path> files;
    // GW_SOURCE_DIR must expand to a string literal, since it is joined to "/assets" at compile
    // time. The extension test is exact, so a file ending in .yml or .YAML is passed over.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GW_SOURCE_DIR "/assets"))
        if (entry.is_regular_file() && entry.path().extension() == ".yaml") files.push_back(entry.path());
    return files;
}

std::string contents(const std::filesystem::path& file) {
    std::string text;
    // EXPECT and not ASSERT: gtest's ASSERT macros return from the function without a value, which
    // does not compile in one that returns a string. A failed read marks the test as failed, and
    // the caller carries on with the text as it stands.
    EXPECT_TRUE(engine::readFile(file, text)) << file;
    return text;
}

TEST(DocumentTest, EveryAssetFileReadsAsYamlCppDoes) {
    std::vector<std::filesystem::path> files = assetFiles();
    // Without this, a wrong directory or an empty one would let the loop run zero times and the
    // test pass having checked nothing.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::string text = contents(file);
        auto doc = engine::fastParse(text);
        // The game's own files are all in the subset; one that is not loads slowly, unnoticed.
        ASSERT_TRUE(doc) << "our reader declined";
        EXPECT_EQ(tree(doc), byYamlCpp(text));
    }
}

// The generated scene of the benchmark, small.
TEST(DocumentTest, GeneratedSceneReadsAsYamlCppDoes) {
    // Three groups of four items, each item with two components. The text mixes what scene files
    // use together: nested block lists and maps, flow lists, numbers, and plain text with a space
    // and a dash, such as `label: item 2-3`.
    std::string text = "objects:\n";
    for (int g = 0; g < 3; ++g) {
        text += "  - name: Group" + std::to_string(g) + "\n    position: [" + std::to_string(g) +
                ", 0, 0]\n    children:\n";
        for (int i = 0; i < 4; ++i)
            text += "      - name: Item" + std::to_string(i) + "\n        components:\n" +
                    "          - type: Beacon\n            range: 2.5\n            label: item " +
                    std::to_string(g) + "-" + std::to_string(i) + "\n          - type: Link\n" +
                    "            group: [Group" + std::to_string(g) + ", Group1]\n            armed: true\n";
    }
    auto doc = engine::fastParse(text);
    ASSERT_TRUE(doc);
    EXPECT_EQ(tree(doc), byYamlCpp(text));
}

// Small edits of every case and asset file, the kind a typing slip makes: whenever our reader
// takes the result, its tree is yaml-cpp's; whenever it declines, the loader's answer (an error
// message, usually) is yaml-cpp's.
TEST(DocumentTest, EditedTextsReadAsYamlCppDoesOrDecline) {
    // The unedited texts to start from: each case of the subset, then each asset file, shortened
    // if long. A cut falls just after a line break, so no line is left half written.
    std::vector<std::string> sources;
    for (const Case& c : kSubset)
        sources.push_back(c.text);
    for (const auto& file : assetFiles()) {
        std::string text = contents(file);
        // The longest files cost yaml-cpp the most; their first few kB hold every construct.
        if (text.size() > 6000) text.resize(text.rfind('\n', 6000) + 1);
        sources.push_back(text);
    }
    // Mostly characters with a meaning in YAML, plus line breaks, a tab, document markers and
    // indentation, so that an edit often changes the structure and not just a word.
    const std::string inserts[] = {" ", "  ", ":",   ": ",  "-",    "- ", "#", " #",   "'",    "\"", "[", "]",
                                   "{", "}",  ",",   "\n",  "\r\n", "\t", "&", "*",    "!",    "|",  ">", "?",
                                   "~", "\\", "...", "---", "%",    "a",  "0", "\n  ", "\n- ", "ç"};
    // A fixed seed, and plain % instead of a standard distribution, because mt19937's numbers are
    // the same on each platform while the distributions' results may differ.
    std::mt19937 random(20261223);
    // `shown` counts printed mismatches here and hides the function of that name for the rest of
    // this test.
    int taken = 0, declined = 0, shown = 0;
    for (const std::string& source : sources) {
        for (int round = 0; round < 60; ++round) {
            std::string text = source;
            // One to three edits, each made on the result of the one before, so slips can combine.
            // Some change nothing, such as unindenting a line that has no indentation; the
            // comparison holds for an unchanged text as well.
            int edits = 1 + static_cast<int>(random() % 3);
            for (int e = 0; e < edits; ++e) {
                // The end of the text is a possible position too, so an insertion can append. That
                // is why the deletion below checks at < text.size() first.
                size_t at = text.empty() ? 0 : random() % (text.size() + 1);
                // Finds the start of the line holding `at`. In "a: 1\nb: 2\n" with at = 7, the
                // search back from 6 finds the break at 4, and the line starts at 5. Searching
                // from at - 1 counts a line break as part of the line it ends; at 0 the
                // subtraction would wrap round and search from the end of the text.
                size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
                lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
                switch (random() % 5) {
                case 0: // insert
                    text.insert(at, inserts[random() % std::size(inserts)]);
                    break;
                case 1: // delete a character
                    if (at < text.size()) text.erase(at, 1);
                    break;
                case 2: // indent or unindent the line
                    // The first draw picks the direction, the second one or two spaces to add.
                    // Unindenting takes one space only, enough to put a key between two columns.
                    if (random() % 2)
                        text.insert(lineStart, random() % 2 ? " " : "  ");
                    else if (lineStart < text.size() && text[lineStart] == ' ')
                        text.erase(lineStart, 1);
                    break;
                case 3: { // repeat the line
                    size_t end = text.find('\n', lineStart);
                    // One past the line break, so the break is copied along with the line. A last
                    // line without one is repeated on the same line: "b: 2" becomes "b: 2b: 2". At
                    // the very end of a text lineStart equals its size, the copy is empty and
                    // nothing changes.
                    end = end == std::string::npos ? text.size() : end + 1;
                    text.insert(lineStart, text.substr(lineStart, end - lineStart));
                    break;
                }
                default: { // delete the line
                    size_t end = text.find('\n', lineStart);
                    end = end == std::string::npos ? text.size() : end + 1;
                    // Deleting the only line leaves an empty text, which the next edit of the
                    // round handles by taking position 0.
                    text.erase(lineStart, end - lineStart);
                    break;
                }
                }
            }
            // Worked out before the reader's verdict is known, since both branches compare with
            // it.
            std::string reference = byYamlCpp(text);
            auto doc = engine::fastParse(text);
            if (doc) {
                ++taken;
                std::string ours = tree(doc);
                // `shown` goes up only on a mismatch, because && stops at equal trees. The first
                // five are printed in full and later ones pass silently; the test has failed by
                // then, and more would bury the output.
                if (ours != reference && shown++ < 5)
                    ADD_FAILURE() << "our reader took this text and read it differently:\n"
                                  << text << "\n--- ours:\n"
                                  << ours << "--- yaml-cpp:\n"
                                  << reference;
            } else {
                ++declined;
                // Declining is allowed for any edited text, even one that is still valid; what
                // must hold is that the loader then answers as yaml-cpp does.
                EXPECT_EQ(byLoader(text), reference);
            }
        }
    }
    // Both ways must have been tried for the test to mean anything.
    EXPECT_GT(taken, 100);
    EXPECT_GT(declined, 100);
}

TEST(DocumentTest, NodesOfAParsedTree) {
    int line = 0;
    std::string error;
    auto doc = Document::parse("a: [x, y]\nb:\n  c: 1\n", line, error);
    ASSERT_TRUE(doc);
    DocNode root = doc->root();
    ASSERT_TRUE(root.IsMap());
    // The size of a map counts pairs, not keys and values separately.
    EXPECT_EQ(root.size(), 2u);
    // Asking a map for its text gives an empty string, not an error.
    EXPECT_EQ(root.Scalar(), "");
    EXPECT_FALSE(root[0].IsDefined()); // a map has no items by position
    // Kept in a variable so that begin() here and end() further down belong to the same range.
    auto pairs = root.pairs();
    auto it = pairs.begin();
    DocNode list = (*it).second;
    EXPECT_EQ((*it).first.Scalar(), "a");
    ASSERT_TRUE(list.IsSequence());
    EXPECT_EQ(list[1].Scalar(), "y");
    // One past the last item gives an absent node instead of failing, and its line is 0, which no
    // real value has, as lines start at 1.
    EXPECT_FALSE(list[2].IsDefined());
    EXPECT_EQ(list[2].line(), 0);
    // Asking for the wrong kind of children gives an empty range: pairs of a list, and below it
    // items of a map.
    EXPECT_TRUE(list.pairs().empty());
    EXPECT_TRUE(root.items().empty());
    ++it;
    EXPECT_EQ((*it).second.line(), 3);
    EXPECT_EQ((*it).second.pairs().size(), 1u);
    ++it;
    EXPECT_TRUE(it == pairs.end());
    EXPECT_FALSE(DocNode().IsDefined());
    // Empty text is not an error: a document does come back, with an absent root. The arrow relies
    // on that, since a null result would be dereferenced here.
    EXPECT_FALSE(Document::parse("", line, error)->root().IsDefined());
}

} // namespace
