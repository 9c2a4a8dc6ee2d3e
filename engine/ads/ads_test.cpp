/*
 * Checks the advert timer and the web opener without real adverts or a browser. Advert time moves
 * only through advance(), so seconds of showing cost no waiting. The opener is tried in three
 * ways: through isAllowed() alone, with a shell script in a temporary folder that records its
 * arguments, and with a launcher lambda that records addresses. Warnings are collected in a
 * vector, so a test can tell a refusal from a launch by counting them.
 */
#include "engine/ads/adverts.h"
#include "engine/ads/web.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::ads {
namespace {

TEST(Adverts, ARequestWhileOneShowsIsDroppedAndLogged) {
    std::vector<std::string> log;
    AdvertService ads([&](const std::string& s) { log.push_back(s); }, 3.0);
    ads.request();
    EXPECT_TRUE(ads.showing());
    ads.request();
    EXPECT_EQ(ads.shownCount(), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("dropped"), std::string::npos);
    // Of the 3.0 s to show, 2.9 leaves the advert open; another 0.2 makes 3.1 and closes it.
    ads.advance(2.9);
    EXPECT_TRUE(ads.showing());
    ads.advance(0.2);
    EXPECT_FALSE(ads.showing());
    // Once closed, the next request shows again; a tap closes it early.
    ads.request();
    EXPECT_TRUE(ads.showing());
    EXPECT_TRUE(ads.tap());
    EXPECT_FALSE(ads.showing());
    EXPECT_FALSE(ads.tap()); // nothing showing: the tap is not taken
    // The dropped request was not counted: only the first one and the one after closing were.
    EXPECT_EQ(ads.shownCount(), 2);
}

namespace fs = std::filesystem;

// A stand-in for the desktop's handler that writes each argument it receives on a line.
struct Handler : ::testing::Test {
    // Named after the running test, so that tests of this fixture running side by side do not
    // write into each other's args.txt.
    fs::path dir = fs::temp_directory_path() /
                   ("gw_web_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Both paths are built from dir, so dir has to be declared before them.
    fs::path script = dir / "handler.sh", out = dir / "args.txt";
    std::vector<std::string> warnings;
    void SetUp() override {
        fs::create_directories(dir);
        // The stream is a temporary and closes at the end of this statement; a script still open
        // for writing could not be executed.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string()
                              << "'; done\n";
        // A newly written file has no execute permission, and the handler could not be started
        // without it.
        fs::permissions(script, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir); }
    // If the script never ran, args.txt does not exist and this gives an empty string.
    std::string received() {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(Handler, AConfiguredHttpsAddressReachesTheHandlerAsOneArgument) {
    // Shell syntax in the address must arrive as plain text, not run.
    const std::string address = "https://store.example/details?id=game.a&hl=tr;$(id>" +
                                (dir / "pwned").string() + ")`id>" + (dir / "pwned").string() + "`";
    WebOpener web([&](const std::string& w) { warnings.push_back(w); }, script.string());
    web.setAllowed({address});
    ASSERT_TRUE(web.open(address));
    // open() returns once the process is started, so without this wait args.txt might not be
    // written yet.
    web.waitAll();
    // The script writes one line for each argument, so an address split in two would show as an
    // extra line.
    EXPECT_EQ(received(), address + "\n");
    // Either command substitution would have created this file if a shell had evaluated it.
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_TRUE(warnings.empty());
}

TEST(WebAllowList, AConfiguredPageOpensAsItIsOrWithAQueryOfItsOwn) {
    // isAllowed() neither warns nor starts anything, so the opener needs no warning function here.
    WebOpener web(nullptr);
    web.setAllowed({"https://store.example/apps/details", "https://maker.example/?ref=menu"});
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://store.example/apps/details", true},
        {"https://store.example/apps/details?id=com.example.a&hl=tr", true},
        {"https://store.example/apps/details/../../admin", false}, // a longer path
        {"https://store.example/apps/detailsX?id=a", false},
        {"https://store.example.evil/apps/details?id=a", false},
        {"https://maker.example/?ref=menu", true},
        {"https://maker.example/?ref=menu?x=1", false}, // a configured query is taken whole
        {"https://store.example/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web.isAllowed(c.address), c.allowed) << c.address;
}

TEST_F(Handler, OtherAddressesAreRefusedWithAWarning) {
    WebOpener web([&](const std::string& w) { warnings.push_back(w); }, script.string());
    const std::vector<std::string> refused = {
        "http://store.example/details?id=game.a", // not https
        "file:///etc/passwd",
        "javascript:alert(1)",
        "https://elsewhere.example/", // https, but not configured
        "https://store.example/a\nb", // a control character
        "https://",
        "",
    };
    // Three of the refused addresses are configured on purpose, so it is the check of their form,
    // not the list, that turns them down.
    web.setAllowed({"http://store.example/details?id=game.a", "https://store.example/a\nb", "https://"});
    for (const std::string& a : refused)
        EXPECT_FALSE(web.open(a)) << a;
    web.waitAll();
    EXPECT_EQ(warnings.size(), refused.size());
    EXPECT_EQ(received(), "");
}

TEST_F(Handler, AMissingHandlerIsAWarningNotACrash) {
    // The path contains a slash, so it is taken as it stands and PATH is not searched.
    WebOpener web([&](const std::string& w) { warnings.push_back(w); }, (dir / "no-such-handler").string());
    web.setAllowed({"https://store.example/x"});
    EXPECT_FALSE(web.open("https://store.example/x"));
    ASSERT_EQ(warnings.size(), 1u);
}

TEST(WebLauncher, APlatformLauncherGetsOnlyCheckedAddressesAndItsFailureIsAWarning) {
    std::vector<std::string> warnings, launched;
    bool works = true;
    // A launcher takes the place of the handler, so this handler name is never looked up.
    WebOpener web([&](const std::string& w) { warnings.push_back(w); }, "no-such-handler");
    web.setAllowed({"https://store.example/x", "http://store.example/y"});
    web.setLauncher([&](const std::string& a) {
        launched.push_back(a);
        return works;
    });
    EXPECT_TRUE(web.open("https://store.example/x?id=a"));
    EXPECT_FALSE(web.open("http://store.example/y")); // configured, but not https
    EXPECT_FALSE(web.open("https://elsewhere.example/"));
    EXPECT_EQ(launched, std::vector<std::string>{"https://store.example/x?id=a"});
    EXPECT_EQ(warnings.size(), 2u);
    // The launcher holds works by reference, so this changes the answer of the launcher already
    // set.
    works = false;
    EXPECT_FALSE(web.open("https://store.example/x"));
    // The failed launch is recorded too: its address passed both checks and did reach the
    // launcher.
    EXPECT_EQ(launched.size(), 2u);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings.back(), "could not open https://store.example/x");
}

} // namespace
} // namespace engine::ads
