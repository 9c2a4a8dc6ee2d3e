#include "engine/scene/document.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/null.h>
#include <yaml-cpp/parser.h>

namespace engine {

bool DocNode::IsNull() const {
    return doc_ && doc_->value(index_).type == Document::Type::Null;
}
bool DocNode::IsScalar() const {
    return doc_ && doc_->value(index_).type == Document::Type::Scalar;
}
bool DocNode::IsSequence() const {
    return doc_ && doc_->value(index_).type == Document::Type::Sequence;
}
bool DocNode::IsMap() const {
    return doc_ && doc_->value(index_).type == Document::Type::Map;
}

const std::string& DocNode::Scalar() const {
    static const std::string kEmpty;
    return IsScalar() ? doc_->value(index_).scalar : kEmpty;
}

size_t DocNode::size() const {
    if (!doc_) return 0;
    const auto& v = doc_->value(index_);
    if (v.type == Document::Type::Sequence) return v.items.size();
    if (v.type == Document::Type::Map) return v.items.size() / 2;
    return 0;
}

DocNode DocNode::operator[](size_t i) const {
    if (!IsSequence() || i >= size()) return {};
    return DocNode(doc_, doc_->value(index_).items[i]);
}

int DocNode::line() const {
    return doc_ ? doc_->value(index_).line : 0;
}

std::vector<DocNode> DocNode::items() const {
    std::vector<DocNode> out;
    if (!IsSequence()) return out;
    for (uint32_t i : doc_->value(index_).items)
        out.emplace_back(doc_, i);
    return out;
}

std::vector<std::pair<DocNode, DocNode>> DocNode::pairs() const {
    std::vector<std::pair<DocNode, DocNode>> out;
    if (!IsMap()) return out;
    const auto& items = doc_->value(index_).items;
    out.reserve(items.size() / 2);
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        out.emplace_back(DocNode(doc_, items[i]), DocNode(doc_, items[i + 1]));
    return out;
}

// Turns the parser's events into Document values. Only the first document of a file counts.
class DocumentBuilder : public YAML::EventHandler {
  public:
    explicit DocumentBuilder(Document& doc) : doc_(doc) {}

    void OnDocumentStart(const YAML::Mark&) override { ++documents_; }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        add(Document::Type::Null, mark, anchor);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        auto it = anchors_.find(anchor);
        if (it == anchors_.end()) {
            add(Document::Type::Null, mark, 0);
            return;
        }
        // An alias is the anchored value again; the tree may share it, since nobody writes to it.
        attach(it->second);
    }
    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& value) override {
        // A plain ~ or null is YAML's empty value; quoted, it is the text.
        if (tag == "?" && YAML::IsNullString(value)) {
            add(Document::Type::Null, mark, anchor);
            return;
        }
        doc_.values_[add(Document::Type::Scalar, mark, anchor)].scalar = value;
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        open_.push_back(add(Document::Type::Sequence, mark, anchor));
    }
    void OnSequenceEnd() override { open_.pop_back(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        open_.push_back(add(Document::Type::Map, mark, anchor));
    }
    void OnMapEnd() override { open_.pop_back(); }

  private:
    uint32_t add(Document::Type type, const YAML::Mark& mark, YAML::anchor_t anchor) {
        uint32_t i = static_cast<uint32_t>(doc_.values_.size());
        Document::Value& v = doc_.values_.emplace_back();
        v.type = type;
        v.line = mark.is_null() ? 0 : mark.line + 1;
        if (anchor) anchors_[anchor] = i;
        attach(i);
        return i;
    }
    void attach(uint32_t i) {
        if (documents_ > 1) return;
        if (!open_.empty()) doc_.values_[open_.back()].items.push_back(i);
    }

    Document& doc_;
    std::vector<uint32_t> open_;
    std::unordered_map<YAML::anchor_t, uint32_t> anchors_;
    int documents_ = 0;
};

namespace {

std::shared_ptr<const Document> read(std::istream& in, int& errorLine, std::string& error) {
    auto doc = std::make_shared<Document>();
    errorLine = 0;
    error.clear();
    try {
        YAML::Parser parser(in);
        DocumentBuilder builder(*doc);
        parser.HandleNextDocument(builder);
    } catch (const YAML::Exception& e) {
        errorLine = e.mark.is_null() ? 0 : e.mark.line + 1;
        error = e.msg;
        return nullptr;
    }
    return doc;
}

} // namespace

bool readFile(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = std::move(all).str();
    return true;
}

std::shared_ptr<const Document> Document::load(const std::filesystem::path& file, int& errorLine,
                                               std::string& error) {
    // The whole file at once: yaml-cpp's scanner reads a string stream about twice as fast as a
    // file stream (measured on a 2 MB scene).
    std::string text;
    if (!readFile(file, text)) {
        errorLine = 0;
        error = "cannot open the file";
        return nullptr;
    }
    return parse(text, errorLine, error);
}

std::shared_ptr<const Document> Document::parse(const std::string& text, int& errorLine, std::string& error) {
    std::istringstream in(text);
    return read(in, errorLine, error);
}

} // namespace engine
