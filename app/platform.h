// What the program asks of the device it runs on, beside the window and its events: the
// player's language and the way the player writes numbers. A desktop reads them from the
// environment; a browser build from the browser.
#pragma once

#include <locale>
#include <string>

namespace app {

// The device's language as it names it ("tr_TR.UTF-8" from the environment, "tr-TR" from a
// browser); empty when it names none.
std::string deviceLanguage();

// The locale the player's numbers are written in: the device's own locale when the system has
// it, else one made from the language's usual marks (a decimal comma and full-stop groups for
// Turkish, German and the like; a decimal point otherwise). `name` is what deviceLanguage()
// answers.
std::locale playerLocale(const std::string& name);

} // namespace app
