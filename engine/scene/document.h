// A parsed YAML file as the scene loader reads it: a compact read-only tree of scalars, lists
// and maps, each with the line it stands on. yaml-cpp's event parser fills it; its own node
// graph costs more to build and walk than the scene loader's whole work, so it is skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Document;

// A view of one value of a Document; a default-constructed view is "absent".
class DocNode {
  public:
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

    // The items of a list, or the (key, value) pairs of a map.
    std::vector<DocNode> items() const;
    std::vector<std::pair<DocNode, DocNode>> pairs() const;

  private:
    const Document* doc_ = nullptr;
    uint32_t index_ = 0;
};

class Document {
  public:
    enum class Type : uint8_t { Null, Scalar, Sequence, Map };
    struct Value {
        Type type = Type::Null;
        int line = 0;
        std::string scalar;
        std::vector<uint32_t> items; // list: items; map: key, value, key, value …
    };

    // Reads a file; on failure answers nullptr with the line (0 if none) and yaml-cpp's message.
    static std::shared_ptr<const Document> load(const std::filesystem::path& file, int& errorLine,
                                                std::string& error);
    static std::shared_ptr<const Document> parse(const std::string& text, int& errorLine, std::string& error);

    DocNode root() const { return values_.empty() ? DocNode() : DocNode(this, 0); }
    const Value& value(uint32_t i) const { return values_[i]; }

  private:
    friend class DocumentBuilder;
    std::vector<Value> values_;
};

// The whole file into `text`; false when it cannot be opened.
bool readFile(const std::filesystem::path& file, std::string& text);

} // namespace engine
