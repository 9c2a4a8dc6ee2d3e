// The on-screen texts of the game in every language it speaks: one table, assets/strings/, one
// file per language (en.yaml, tr.yaml …), each a flat map from a key ("menu.settings") to the
// text. English is the base: every key exists there, and another language's file that lacks a
// key shows the English text for it (one warning at load names how many and the first few).
// A key that no file holds shows as the key itself, so a missing text is seen, not hidden.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

class StringTable {
  public:
    static constexpr const char* kBase = "en";

    // Reads the table under `folder` for `language` (a language code: "tr", "en"). Problems
    // (an unreadable file, a missing language, missing entries) are warnings in `log`.
    void load(const std::filesystem::path& folder, std::string language, Log& log);

    // The text under `key` in the current language, English where the language lacks it, the
    // key itself where English lacks it too.
    const std::string& text(std::string_view key) const;
    // Whether English has the key (what the scene validator asks of every label's key).
    bool has(std::string_view key) const;
    const std::string& language() const { return language_; }
    // The languages there are files for, by code, English first.
    const std::vector<std::string>& languages() const { return languages_; }
    bool speaks(std::string_view language) const;
    // Incremented by every load: labels that show a key refresh when it moves on.
    int generation() const { return generation_; }

  private:
    using Map = std::map<std::string, std::string, std::less<>>;
    static bool readFile(const std::filesystem::path& file, Map& out, std::string& error);
    Map base_, chosen_;
    std::string language_ = kBase;
    std::vector<std::string> languages_;
    int generation_ = 0;
    mutable std::string missing_; // the key shown for a key no file holds
};

// The language code in a locale or language name as devices report them: "tr_TR.UTF-8" and
// "tr-TR" give "tr", "en" gives "en"; "C", "POSIX" and the empty text give "".
std::string languageCode(std::string_view localeName);

// Replaces {1}, {2} … in `text` with the arguments, in order; a placeholder without an argument
// stays as it is.
std::string fillIn(std::string text, const std::vector<std::string>& args);

} // namespace engine
