#include "app/platform.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/strings.h"

namespace app {

std::string deviceLanguage() {
#ifdef __EMSCRIPTEN__
    // A constant script: nothing of the page's own text is run.
    const char* lang = emscripten_run_script_string("navigator.language || ''");
    return lang ? lang : "";
#else
    // The order in which the C library itself looks for the language of messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
#endif
}

namespace {

// Numbers the way a language usually writes them, for a system that lacks the locale itself.
class LanguageNumbers : public std::numpunct<char> {
  public:
    explicit LanguageNumbers(bool comma) : comma_(comma) {}

  protected:
    char do_decimal_point() const override { return comma_ ? ',' : '.'; }
    char do_thousands_sep() const override { return comma_ ? '.' : ','; }
    std::string do_grouping() const override { return "\3"; }

  private:
    bool comma_;
};

bool writesDecimalComma(std::string_view code) {
    for (std::string_view c : {"tr", "de", "fr", "es", "it", "pt", "nl", "ru", "pl", "cs", "da", "fi", "sv",
                               "nb", "no", "el", "hu", "ro", "uk", "id", "vi", "az", "bg", "hr", "sk", "sl"})
        if (code == c) return true;
    return false;
}

} // namespace

std::locale playerLocale(const std::string& name) {
    const std::string code = engine::languageCode(name);
    if (code.empty()) return std::locale::classic();
#ifndef __EMSCRIPTEN__
    // std::locale("tr_TR.UTF-8") throws where the system has no such locale installed.
    try {
        const std::locale system(name.c_str());
        return std::locale(std::locale::classic(), system, std::locale::numeric);
    } catch (const std::runtime_error&) {
    }
#endif
    return std::locale(std::locale::classic(), new LanguageNumbers(writesDecimalComma(code)));
}

} // namespace app
