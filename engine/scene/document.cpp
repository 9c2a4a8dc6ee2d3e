#include "engine/scene/document.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/null.h>
#include <yaml-cpp/parser.h>

#include "engine/scene/fast_yaml.h"

namespace engine {

const std::string Document::kNoText;

void DocumentWriter::reserve(size_t values, size_t scalars) {
    doc_.values_.reserve(values);
    doc_.items_.reserve(values);
    doc_.scalars_.reserve(scalars);
}

uint32_t DocumentWriter::textOf(std::string_view text) {
    doc_.scalars_.emplace_back(text);
    return static_cast<uint32_t>(doc_.scalars_.size() - 1);
}

uint32_t DocumentWriter::scalar(int line, std::string_view text, uint32_t& last) {
    if (last >= doc_.scalars_.size() || doc_.scalars_[last] != text) last = textOf(text);
    return add(Document::Type::Scalar, line, last);
}

uint32_t DocumentWriter::open(Document::Type type, int line) {
    uint32_t i = add(type, line, 0);
    open_.emplace_back(i, static_cast<uint32_t>(pending_.size()));
    return i;
}

void DocumentWriter::close() {
    auto [index, start] = open_.back();
    open_.pop_back();
    // A list's children are contiguous in items_ once it is complete; until then its children's
    // own children are still being written between them.
    doc_.values_[index].first = static_cast<uint32_t>(doc_.items_.size());
    doc_.items_.push_back(static_cast<uint32_t>(pending_.size() - start));
    doc_.items_.insert(doc_.items_.end(), pending_.begin() + start, pending_.end());
    pending_.resize(start);
}

namespace {

// Turns yaml-cpp's events into Document values. HandleNextDocument reads the first document only.
class YamlCppReader : public YAML::EventHandler {
  public:
    explicit YamlCppReader(Document& doc) : out_(doc) {}

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        remember(anchor, out_.null(lineOf(mark)));
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        auto it = anchors_.find(anchor);
        if (it == anchors_.end()) {
            out_.null(lineOf(mark));
            return;
        }
        // An alias is the anchored value again; the tree may share it, since nobody writes to it.
        out_.attach(it->second);
    }
    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& value) override {
        // A plain ~ or null is YAML's empty value; quoted, it is the text.
        if (tag == "?" && YAML::IsNullString(value))
            remember(anchor, out_.null(lineOf(mark)));
        else
            remember(anchor, out_.scalar(lineOf(mark), value));
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        remember(anchor, out_.open(Document::Type::Sequence, lineOf(mark)));
    }
    void OnSequenceEnd() override { out_.close(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        remember(anchor, out_.open(Document::Type::Map, lineOf(mark)));
    }
    void OnMapEnd() override { out_.close(); }

  private:
    static int lineOf(const YAML::Mark& mark) { return mark.is_null() ? 0 : mark.line + 1; }
    void remember(YAML::anchor_t anchor, uint32_t index) {
        if (anchor) anchors_[anchor] = index;
    }

    DocumentWriter out_;
    std::unordered_map<YAML::anchor_t, uint32_t> anchors_;
};

} // namespace

bool readFile(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // Straight into the string at its final size: a string stream in between copied a 2 MB scene
    // twice more, a few percent of a load.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size >= 0) {
        in.seekg(0, std::ios::beg);
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), size);
        if (in.gcount() == size && in.peek() == std::ifstream::traits_type::eof()) return true;
    }
    // Not a plain file (a pipe, or one that changed as it was read): to its end, whatever comes.
    in.clear();
    in.seekg(0, std::ios::beg);
    std::ostringstream all;
    all << in.rdbuf();
    text = std::move(all).str();
    return true;
}

std::shared_ptr<const Document> Document::load(const std::filesystem::path& file, int& errorLine,
                                               std::string& error) {
    std::string text;
    if (!readFile(file, text)) {
        errorLine = 0;
        error = "cannot open the file";
        return nullptr;
    }
    return parse(text, errorLine, error);
}

std::shared_ptr<const Document> Document::parse(const std::string& text, int& errorLine, std::string& error) {
    if (auto doc = fastParse(text)) {
        errorLine = 0;
        error.clear();
        return doc;
    }
    return parseWithYamlCpp(text, errorLine, error);
}

std::shared_ptr<const Document> Document::parseWithYamlCpp(const std::string& text, int& errorLine,
                                                           std::string& error) {
    auto doc = std::make_shared<Document>();
    errorLine = 0;
    error.clear();
    try {
        // The whole text as a string stream: yaml-cpp's scanner reads one about twice as fast as
        // a file stream (measured on a 2 MB scene).
        std::istringstream in(text);
        YAML::Parser parser(in);
        YamlCppReader reader(*doc);
        parser.HandleNextDocument(reader);
    } catch (const YAML::Exception& e) {
        errorLine = e.mark.is_null() ? 0 : e.mark.line + 1;
        error = e.msg;
        return nullptr;
    }
    return doc;
}

} // namespace engine
