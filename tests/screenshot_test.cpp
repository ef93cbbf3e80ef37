// Screenshot files: which folder, which name, never over an existing file,
// and the pixels come back as they went in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform.h"
#include "screenshot.h"

namespace fs = std::filesystem;

namespace {
// A scratch folder of the test's own, and HOME, XDG_PICTURES_DIR and
// XDG_CONFIG_HOME as the test sets them; all are put back afterwards.
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("pratfall-screenshot-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        save("HOME", home_);
        save("XDG_PICTURES_DIR", pictures_);
        save("XDG_CONFIG_HOME", config_);
        ::unsetenv("XDG_CONFIG_HOME"); // the runner's own desktop folders stay out of it
    }
    void TearDown() override {
        restore("HOME", home_);
        restore("XDG_PICTURES_DIR", pictures_);
        restore("XDG_CONFIG_HOME", config_);
        fs::remove_all(root_);
    }
    static void set(const char* name, const std::string* value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    fs::path root_;

private:
    struct Saved {
        bool had = false;
        std::string value;
    };
    static void save(const char* name, Saved& s) {
        const char* v = std::getenv(name);
        s.had = v != nullptr;
        s.value = v ? v : "";
    }
    static void restore(const char* name, const Saved& s) { set(name, s.had ? &s.value : nullptr); }
    Saved home_, pictures_, config_;
};

// tm_year counts from 1900 and tm_mon from 0, so 11 is December. The hour, minute and second have
// one digit each, which shows whether names pad them with zeros.
std::tm moment() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 20;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    return t;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST_F(Screenshot, FolderFallsBackFromPicturesDirToHomeToTheWorkingFolder) {
    const fs::path pictures = root_ / "pictures", home = root_ / "home";
    fs::create_directories(home);
    // A plain file where a folder is wanted makes creating anything below it fail, whatever rights
    // the user running the test has.
    std::ofstream(root_ / "a-file") << "in the way";
    const std::string pictures_s = pictures.string(), home_s = home.string(), file_s = (root_ / "a-file").string();
    struct Case {
        const std::string* pictures;
        const std::string* home;
        std::string want;
    } cases[] = {
        {&pictures_s, &home_s, (pictures / "pratfall").string()},
        {nullptr, &home_s, (home / "Pictures" / "pratfall").string()},
        {&file_s, &home_s, (home / "Pictures" / "pratfall").string()},  // cannot be made: next one
        {&file_s, &file_s, "."},
        {nullptr, nullptr, "."},
    };
    for (const Case& c : cases) {
        set("XDG_PICTURES_DIR", c.pictures);
        set("HOME", c.home);
        EXPECT_EQ(screenshot_folder(), c.want) << (c.pictures ? *c.pictures : "(no XDG_PICTURES_DIR)") << ", "
                                               << (c.home ? *c.home : "(no HOME)");
        // The test makes neither of these folders, nor home's Pictures, so the call itself must
        // have created the whole path.
        if (c.want != ".") {
            EXPECT_TRUE(fs::is_directory(c.want));
        }
    }
}

// Without XDG_PICTURES_DIR in the environment, the desktop's own list of
// folders names it, in its two forms; anything else there is passed over.
TEST_F(Screenshot, FolderFollowsTheDesktopsUserDirsWhenTheEnvironmentIsSilent) {
    const fs::path home = root_ / "home", config = root_ / "config";
    const std::string home_s = home.string(), config_s = config.string(), elsewhere = (root_ / "env").string();
    const std::string fallback = (home / "Pictures" / "pratfall").string();
    struct Case {
        const std::string* config_home; // XDG_CONFIG_HOME, else ~/.config
        const std::string* pictures;    // XDG_PICTURES_DIR
        std::string lines;
        std::string want;
    } cases[] = {
        {nullptr, nullptr, "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         (home / "Bilder" / "pratfall").string()},
        {&config_s, nullptr, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"" + root_.string() + "/Fotos\"\n",
         (root_ / "Fotos" / "pratfall").string()},
        {nullptr, nullptr, "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", (home / "My \"Pics\"" / "pratfall").string()},
        {nullptr, nullptr, "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", (home / "B" / "pratfall").string()},
        {nullptr, &elsewhere, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", (root_ / "env" / "pratfall").string()},
        {nullptr, nullptr, "XDG_PICTURES_DIR=$HOME/Bilder\n", fallback},          // not quoted
        {nullptr, nullptr, "XDG_PICTURES_DIR=\"Bilder\"\n", fallback},          // not a path of either form
        {nullptr, nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\" x\n", fallback},  // more after the value
        {nullptr, nullptr, "# XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", fallback},
        {&config_s, nullptr, "", fallback},
    };
    for (const Case& c : cases) {
        fs::remove_all(home);
        fs::remove_all(config);
        const fs::path dirs = c.config_home ? config : home / ".config";
        fs::create_directories(dirs);
        std::ofstream(dirs / "user-dirs.dirs") << c.lines;
        set("HOME", &home_s);
        set("XDG_CONFIG_HOME", c.config_home);
        set("XDG_PICTURES_DIR", c.pictures);
        EXPECT_EQ(screenshot_folder(), c.want) << c.lines;
        EXPECT_TRUE(fs::is_directory(c.want)) << c.lines;
    }
}

TEST_F(Screenshot, NamesCarryTheDateAndTimeAndANumberFromTheSecond) {
    // Number 1 adds nothing to the name; the suffix starts with 2.
    EXPECT_EQ(screenshot_name(moment(), 1), "pratfall-2026-12-20-09-05-07.png");
    EXPECT_EQ(screenshot_name(moment(), 2), "pratfall-2026-12-20-09-05-07-2.png");
    EXPECT_EQ(screenshot_name(moment(), 13), "pratfall-2026-12-20-09-05-07-13.png");
}

TEST_F(Screenshot, SavesThePixelsAndNeverWritesOverAFile) {
    constexpr int w = 64, h = 48;
    std::vector<std::uint32_t> frame(w * h);
    // The product is unsigned and wraps around, which spreads the values over the upper three
    // bytes. The lowest byte is forced to 0xFF.
    for (int i = 0; i < w * h; ++i) frame[i] = std::uint32_t(i * 2654435761u) | 0xFF;
    // The first name of the second is taken by someone else's file.
    const fs::path taken = root_ / screenshot_name(moment(), 1);
    // The stream is a temporary, so the file is written and closed before the first save looks at
    // the folder.
    std::ofstream(taken) << "not ours";
    std::vector<std::string> written;
    // Both shots have the same moment, so the names must differ by number: 1 is taken beforehand,
    // the first shot gets 2 and the second must pass over both to reach 3.
    for (int shot = 0; shot < 2; ++shot) {
        std::string path, error;
        ASSERT_TRUE(screenshot_save(root_.string(), moment(), frame.data(), w, h, path, error)) << error;
        written.push_back(path);
    }
    EXPECT_EQ(written[0], (root_ / screenshot_name(moment(), 2)).string());
    EXPECT_EQ(written[1], (root_ / screenshot_name(moment(), 3)).string());
    std::ifstream kept(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not ours");
    for (const std::string& path : written) {
        const std::vector<unsigned char> png = bytes_of(path);
        std::vector<std::uint32_t> back;
        int bw = 0, bh = 0;
        // Reading the file back through the program's own PNG reader checks size and pixels
        // without depending on how they were compressed.
        ASSERT_TRUE(platform_read_png(png.data(), png.size(), back, bw, bh)) << path;
        EXPECT_EQ(bw, w);
        EXPECT_EQ(bh, h);
        EXPECT_EQ(back, frame) << path;
    }
}

TEST_F(Screenshot, AFolderThatCannotTakeTheFileIsReportedByPath) {
    std::vector<std::uint32_t> frame(16 * 16, 0xFF);
    std::string path, error;
    // screenshot_save must not create the folder it is given: the call fails, the error names the
    // path, and the folder is still absent afterwards.
    const fs::path missing = root_ / "no-such-folder";
    EXPECT_FALSE(screenshot_save(missing.string(), moment(), frame.data(), 16, 16, path, error));
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(missing));
}
