/*
 * Loads one YAML map per language and answers key lookups from them. load() lists the languages by
 * scanning the folder, then fills the base map and, if another language is picked, a second map
 * laid over it. text() searches that second map first and falls back to the base. The two free
 * functions use no table state.
 */
#include "engine/core/strings.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>

#include "engine/world/log.h"

namespace engine {

// Returning true can still leave `error` set: a value that is not a scalar is skipped and the rest
// is kept. Callers therefore test both the result and `error`.
bool StringTable::readFile(const std::filesystem::path& file, Map& out, std::string& error) {
    try {
        YAML::Node root = YAML::LoadFile(file.string());
        if (!root.IsMap()) {
            error = file.string() + ": expected a map from keys to texts";
            return false;
        }
        for (const auto& entry : root) {
            if (!entry.second.IsScalar()) {
                error = file.string() + ":" + std::to_string(entry.second.Mark().line + 1) + ": the text of '" +
                        entry.first.as<std::string>() + "' is not a plain text";
                continue;
            }
            out[entry.first.as<std::string>()] = entry.second.Scalar();
        }
        return true;
    } catch (const YAML::Exception& e) {
        error = file.string() + " could not be read (" + e.msg + ")";
        return false;
    }
}

void StringTable::load(const std::filesystem::path& folder, std::string language, Log& log) {
    // Raised before the early returns, so labels refresh even when the folder holds no table.
    ++generation_;
    base_.clear();
    chosen_.clear();
    languages_.clear();
    // With an error code, opening a missing folder does not throw and simply yields no languages.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".yaml") languages_.push_back(entry.path().stem().string());
    // The base sorts ahead of the others: tr, en, de becomes en, de, tr.
    std::sort(languages_.begin(), languages_.end(), [](const std::string& a, const std::string& b) {
        return (a == kBase) != (b == kBase) ? a == kBase : a < b;
    });
    // Without a table at all (a test's own small assets) every label shows its key, silently.
    if (languages_.empty()) {
        language_ = kBase;
        return;
    }
    std::string error;
    if (!readFile(folder / (std::string(kBase) + ".yaml"), base_, error) || !error.empty())
        log.warning("strings: " + error);
    if (language.empty() || language == kBase || !speaks(language)) {
        language_ = kBase;
        return;
    }
    language_ = language;
    // Otherwise a problem already reported for the base would be logged again here.
    error.clear();
    if (!readFile(folder / (language + ".yaml"), chosen_, error) || !error.empty())
        log.warning("strings: " + error);
    std::vector<std::string> lacking;
    for (const auto& [key, text] : base_)
        if (!chosen_.count(key)) lacking.push_back(key);
    if (!lacking.empty()) {
        std::string names;
        for (size_t i = 0; i < lacking.size() && i < 3; ++i)
            names += (i ? ", '" : "'") + lacking[i] + "'";
        if (lacking.size() > 3) names += " …";
        log.warning("strings: " + (folder / (language + ".yaml")).string() + " lacks " +
                    std::to_string(lacking.size()) + (lacking.size() == 1 ? " text" : " texts") + " (" + names +
                    "); English shows in their place");
    }
}

// A missing key is copied into missing_, so the text behind that reference changes with the next
// miss.
const std::string& StringTable::text(std::string_view key) const {
    if (auto it = chosen_.find(key); it != chosen_.end()) return it->second;
    if (auto it = base_.find(key); it != base_.end()) return it->second;
    missing_ = std::string(key);
    return missing_;
}

bool StringTable::has(std::string_view key) const {
    return base_.find(key) != base_.end();
}

bool StringTable::speaks(std::string_view language) const {
    return std::find(languages_.begin(), languages_.end(), language) != languages_.end();
}

// Letters are taken up to the first other character, so "C.UTF-8" shrinks to "c" and then to the
// empty code.
std::string languageCode(std::string_view name) {
    std::string code;
    for (char c : name) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code == "c" || code == "posix") return {};
    return code;
}

std::string fillIn(std::string text, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i + 1) + "}";
        // The search resumes past the inserted text, so an argument that itself contains the mark
        // cannot make the loop run forever.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

} // namespace engine
