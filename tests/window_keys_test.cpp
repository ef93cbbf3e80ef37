// The window's own keys are one list: the page answers the same ones.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "slurp.h"
#include "window.h"

namespace {

// The page names each key it answers as the settings do; F12 it answers by
// itself (a download), and F11 is the browser's own. The timer's key is a
// practice key in the window, which the page answers at its default.
TEST(WindowKeys, ThePageAnswersTheWindowsKeys) {
    const std::string page = slurp(PRATFALL_SOURCE_DIR "/web/page.js");
    std::smatch list;
    ASSERT_TRUE(std::regex_search(page, list, std::regex(R"(const SIGNAL_KEYS = \{([^}]*)\})")));
    std::set<std::string> answered;
    const std::string entries = list[1];
    const std::regex entry(R"re(\w+: \[\w+, "([^"]+)"\])re");
    for (auto it = std::sregex_iterator(entries.begin(), entries.end(), entry); it != std::sregex_iterator(); ++it)
        answered.insert((*it)[1]);
    EXPECT_NE(page.find(R"(e.code === "F12")"), std::string::npos) << "the page's screenshot key";
    answered.insert("F12");
    std::set<std::string> own;
    for (const WindowKey& key : kWindowKeys) own.insert(std::string(key.name));
    for (const PracticeKeyName& key : kPracticeKeys)
        if (key.key == PracticeKey::timer) own.insert(std::string(key.name));
    EXPECT_EQ(answered, own);
}

}  // namespace
