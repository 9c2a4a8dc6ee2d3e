// A parsed YAML file as the scene loader reads it: a compact read-only tree of scalars, lists
// and maps, each with the line it stands on. The files our tools and people write use a plain
// subset of YAML, which a reader of our own (fast_yaml.h) turns into this tree many times faster
// than yaml-cpp; anything else, and every file with a mistake in it, goes through yaml-cpp's event
// parser, so the tree and every error message are yaml-cpp's either way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Document;

// A view of one value of a Document; a default-constructed view is "absent".
class DocNode {
  public:
    template <int Stride> class Run;
    using Items = Run<1>; // a list's items, one node each
    using Pairs = Run<2>; // a map's entries, a key and its value each

    DocNode() = default;
    DocNode(const Document* doc, uint32_t index) : doc_(doc), index_(index) {}

    bool IsDefined() const { return doc_ != nullptr; }
    bool IsNull() const;
    bool IsScalar() const;
    bool IsSequence() const;
    bool IsMap() const;
    const std::string& Scalar() const;  // "" unless a scalar
    size_t size() const;                // items of a list, pairs of a map
    DocNode operator[](size_t i) const; // an item of a list
    int line() const;                   // 1-based; 0 when absent

    // The items of a list, or the (key, value) pairs of a map, for a range-for; nothing is copied.
    Items items() const;
    Pairs pairs() const;

  private:
    const Document* doc_ = nullptr;
    uint32_t index_ = 0;
};

class Document {
  public:
    enum class Type : uint8_t { Null, Scalar, Sequence, Map };
    // Eight bytes and no allocation of its own: a first load touches every fresh page the tree
    // takes, so its size is time. A scalar's text sits in `scalars_`; a list's or map's children in
    // one run of `items_`, after their number (a map's as key, value, key, value …).
    struct Value {
        uint32_t kind : 2; // a Type
        uint32_t line : 30;
        uint32_t first; // scalar: its index in scalars_; list, map: where its run of items_ starts
        Type type() const { return static_cast<Type>(kind); }
    };
    static_assert(sizeof(Value) == 8);

    // Reads a file; on failure answers nullptr with the line (0 if none) and yaml-cpp's message.
    static std::shared_ptr<const Document> load(const std::filesystem::path& file, int& errorLine,
                                                std::string& error);
    // Our own reader first; yaml-cpp when the text is outside what it reads, or wrong.
    static std::shared_ptr<const Document> parse(const std::string& text, int& errorLine, std::string& error);
    // yaml-cpp alone: what `parse` must equal, for the tests and the benchmark.
    static std::shared_ptr<const Document> parseWithYamlCpp(const std::string& text, int& errorLine,
                                                            std::string& error);

    // What DocNode::Scalar() answers for a value that is not a scalar. Not a function's static:
    // the builder asks for text hundreds of thousands of times a load, and each would test a guard.
    static const std::string kNoText;

    DocNode root() const { return values_.empty() ? DocNode() : DocNode(this, 0); }
    const Value& value(uint32_t i) const { return values_[i]; }
    const std::string& scalar(const Value& v) const { return scalars_[v.first]; }
    uint32_t count(const Value& v) const { return items_[v.first]; } // children of a list or map
    const uint32_t* children(const Value& v) const { return items_.data() + v.first + 1; }

  private:
    friend class DocumentWriter;
    std::vector<Value> values_; // values_[0] is the root; each value comes before its children
    std::vector<uint32_t> items_;
    std::vector<std::string> scalars_;
};

// Fills a Document in the order a parser meets its values: a value, then (for a list or map)
// its children up to close(). Both readers write through it, so their trees are laid out alike.
class DocumentWriter {
  public:
    explicit DocumentWriter(Document& doc) : doc_(doc) {}

    // Room for about this many values and scalars, to spare the vectors' regrowth.
    void reserve(size_t values, size_t scalars);
    uint32_t null(int line) { return add(Document::Type::Null, line, 0); }
    uint32_t scalar(int line, std::string_view text) {
        return add(Document::Type::Scalar, line, textOf(text));
    }
    // The same, sharing the text `last` names when it is this one; `last` then names this text.
    // Scene files repeat a few dozen keys a hundred thousand times, and each copy is 32 bytes.
    uint32_t scalar(int line, std::string_view text, uint32_t& last);
    uint32_t open(Document::Type type, int line);
    void close();
    // A value already written, as a child of the open list or map again (an alias).
    void attach(uint32_t index) {
        if (!open_.empty()) pending_.push_back(index);
    }

  private:
    uint32_t add(Document::Type type, int line, uint32_t first) {
        uint32_t i = static_cast<uint32_t>(doc_.values_.size());
        doc_.values_.push_back({static_cast<uint32_t>(type), static_cast<uint32_t>(line), first});
        if (!open_.empty()) pending_.push_back(i);
        return i;
    }
    uint32_t textOf(std::string_view text);

    Document& doc_;
    std::vector<uint32_t> pending_;                   // children of every open list and map, innermost last
    std::vector<std::pair<uint32_t, uint32_t>> open_; // (value, where its children start in pending_)
};

// The children of a list or a map in file order, `Stride` node indices at a time.
template <int Stride> class DocNode::Run {
  public:
    using value_type = std::conditional_t<Stride == 1, DocNode, std::pair<DocNode, DocNode>>;
    class iterator {
      public:
        using value_type = Run::value_type;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const Document* doc, const uint32_t* at) : doc_(doc), at_(at) {}
        value_type operator*() const {
            if constexpr (Stride == 1)
                return DocNode(doc_, *at_);
            else
                return {DocNode(doc_, at_[0]), DocNode(doc_, at_[1])};
        }
        iterator& operator++() {
            at_ += Stride;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            at_ += Stride;
            return was;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

      private:
        const Document* doc_ = nullptr;
        const uint32_t* at_ = nullptr;
    };
    // `n` entries of `Stride` indices each from `begin`.
    Run(const Document* doc, const uint32_t* begin, size_t n) : doc_(doc), begin_(begin), n_(n) {}
    iterator begin() const { return iterator(doc_, begin_); }
    iterator end() const { return iterator(doc_, begin_ + Stride * n_); }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }

  private:
    const Document* doc_;
    const uint32_t* begin_;
    size_t n_;
};

// The builder asks these of every value it reads, so they are inline.
inline bool DocNode::IsNull() const {
    return doc_ && doc_->value(index_).type() == Document::Type::Null;
}
inline bool DocNode::IsScalar() const {
    return doc_ && doc_->value(index_).type() == Document::Type::Scalar;
}
inline bool DocNode::IsSequence() const {
    return doc_ && doc_->value(index_).type() == Document::Type::Sequence;
}
inline bool DocNode::IsMap() const {
    return doc_ && doc_->value(index_).type() == Document::Type::Map;
}
inline const std::string& DocNode::Scalar() const {
    return IsScalar() ? doc_->scalar(doc_->value(index_)) : Document::kNoText;
}
inline size_t DocNode::size() const {
    if (!doc_) return 0;
    const auto& v = doc_->value(index_);
    if (v.type() == Document::Type::Sequence) return doc_->count(v);
    if (v.type() == Document::Type::Map) return doc_->count(v) / 2;
    return 0;
}
inline DocNode DocNode::operator[](size_t i) const {
    if (!IsSequence() || i >= size()) return {};
    return DocNode(doc_, doc_->children(doc_->value(index_))[i]);
}
inline int DocNode::line() const {
    return doc_ ? static_cast<int>(doc_->value(index_).line) : 0;
}
inline DocNode::Items DocNode::items() const {
    if (!IsSequence()) return Items(doc_, nullptr, 0);
    const auto& v = doc_->value(index_);
    return Items(doc_, doc_->children(v), doc_->count(v));
}
inline DocNode::Pairs DocNode::pairs() const {
    if (!IsMap()) return Pairs(doc_, nullptr, 0);
    const auto& v = doc_->value(index_);
    return Pairs(doc_, doc_->children(v), doc_->count(v) / 2);
}

// The whole file into `text`; false when it cannot be opened.
bool readFile(const std::filesystem::path& file, std::string& text);

} // namespace engine
