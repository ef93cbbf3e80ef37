// What `cmake --install` puts on a machine: every file in its place, the menu
// entry and the store metadata accepted by their validators and naming the
// files installed beside them, the manual page rendering without a warning and
// naming every option the game takes, and icons made of the hero's own pixels.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "png_io.h"
#include "sprite_table.h"
#include "slurp.h"

namespace fs = std::filesystem;

namespace {

const std::string app_id = "io.github.pratfall.Pratfall";
// Under the /usr prefix the game goes with the other games.
const std::string program = "usr/games/pratfall";
// Used both for the list of expected files and for the pixel checks, so a new size belongs here
// once.
constexpr std::array icon_sizes{16, 24, 32, 48, 64, 128, 256};

// The status stays -1 when the command couldn't be started or didn't exit by itself, so it never
// equals a wanted 0 by accident.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and standard error together
};

// The command goes through the shell with the redirection appended, which binds to the last
// command in the string. A caller that redirects standard error itself must wrap its command in
// parentheses.
Outcome run(const std::string& command) {
    Outcome result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    // Reads to the end of the output before pclose, so that a long output can't leave the command
    // stuck on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    // WEXITSTATUS has a meaning only after a normal exit; death by a signal is reported as -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes keep the shell from splitting or expanding the path, which must not contain a
// single quote itself.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The first group of the first match of `pattern` in `text`, or "".
std::string find(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "";
}

// Whether `word` stands in `text` as a whole word of an option ("--mute", not "--mutex").
bool names_word(const std::string& text, const std::string& word) {
    // Letters and hyphens continue an option. In "--mutex --mute" the hit at 0 is refused for the
    // x after it and the one at 8 accepted; "-h" isn't found inside "--help" because a hyphen
    // stands before it.
    auto part = [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; };
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if ((at == 0 || !part(text[at - 1])) && (at + word.size() == text.size() || !part(text[at + word.size()])))
            return true;
    return false;
}

std::string icon_path(int size) {
    const std::string edge = std::to_string(size);
    return "usr/share/icons/hicolor/" + edge + "x" + edge + "/apps/" + app_id + ".png";
}

// One install into a fresh DESTDIR for the whole suite.
class Installed : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's tree, and the
    // removal clears what an earlier run may have left. DESTDIR is put in front of the /usr
    // prefix, so the files land below the temporary directory and not in the system.
    static void SetUpTestSuite() {
        destdir_ = fs::temp_directory_path() / ("pratfall-install-" + std::to_string(getpid()));
        fs::remove_all(destdir_);
        install_ = run("DESTDIR=" + quoted(destdir_) + " " + quoted(PRATFALL_CMAKE) + " --install " +
                       quoted(PRATFALL_BINARY_DIR) + " --prefix /usr");
    }
    static void TearDownTestSuite() { fs::remove_all(destdir_); }

    // A fatal failure in SetUp skips the test's body, so a failed install is reported with its
    // output rather than as a string of missing files.
    void SetUp() override { ASSERT_EQ(install_.status, 0) << "cmake --install failed:\n" << install_.output; }

    static fs::path root() { return destdir_; }
    static fs::path at(const std::string& relative) { return destdir_ / relative; }

private:
    // Static because the suite's set-up runs before there is a test object; inline defines them
    // right here.
    static inline fs::path destdir_;
    static inline Outcome install_;
};

TEST_F(Installed, PutsEveryFileInItsPlaceAndNothingElse) {
    std::set<std::string> expected{
        program,
        "usr/share/applications/" + app_id + ".desktop",
        "usr/share/metainfo/" + app_id + ".metainfo.xml",
        "usr/share/man/man6/pratfall.6.gz",
        "usr/share/doc/pratfall/copyright",
        "usr/share/doc/pratfall/changelog.gz",
        "usr/share/pratfall/screenshots/stage-1-1.png",
    };
    for (int size : icon_sizes)
        expected.insert(icon_path(size));
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root()))
        if (!entry.is_directory())
            found.insert(fs::relative(entry.path(), root()).string());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(run(quoted(at(program)) + " --version").status, 0);
}

// Under any prefix but /usr (the package's), the game goes to bin/, which
// every system's PATH has.
TEST(InstalledElsewhere, PutsTheGameInBin) {
    const fs::path destdir = fs::temp_directory_path() / ("pratfall-install-local-" + std::to_string(getpid()));
    fs::remove_all(destdir);
    const Outcome install = run("DESTDIR=" + quoted(destdir) + " " + quoted(PRATFALL_CMAKE) + " --install " +
                                quoted(PRATFALL_BINARY_DIR) + " --prefix /usr/local");
    EXPECT_EQ(install.status, 0) << install.output;
    EXPECT_TRUE(fs::is_regular_file(destdir / "usr/local/bin/pratfall"));
    EXPECT_FALSE(fs::exists(destdir / "usr/local/games"));
    fs::remove_all(destdir);
}

TEST_F(Installed, ValidatorsAcceptTheMenuEntryAndTheStoreMetadata) {
    struct Check {
        const char* command;  // the validator, warnings as failures
        std::string file;
        const char* package;  // the Debian package that has it
    };
    const Check checks[] = {
        {"desktop-file-validate", "usr/share/applications/" + app_id + ".desktop", "desktop-file-utils"},
        {"appstreamcli validate --no-net --strict", "usr/share/metainfo/" + app_id + ".metainfo.xml", "appstream"},
    };
    for (const Check& check : checks) {
        SCOPED_TRACE(check.command);
        // The command's first word: "appstreamcli" from the second entry. The first entry has no
        // space, so find gives npos and substr keeps the whole string.
        const std::string tool = std::string(check.command).substr(0, std::string(check.command).find(' '));
        // A missing validator fails the test instead of skipping it.
        ASSERT_EQ(run("command -v " + tool).status, 0) << tool << " is missing: install " << check.package;
        const Outcome result = run(std::string(check.command) + " " + quoted(at(check.file)));
        EXPECT_EQ(result.status, 0) << result.output;
        // Printed remarks fail the test even when the exit status is 0: lines starting with E:, W:
        // or I:, and lines containing "error: " or "warning: ".
        EXPECT_EQ(find(result.output, R"((?:^|\n)((?:E|W|I): .*|.*(?:error|warning): .*))"), "") << result.output;
    }
}

TEST_F(Installed, MenuEntryAndMetadataNameTheInstalledFiles) {
    const std::string desktop = slurp(at("usr/share/applications/" + app_id + ".desktop"));
    const std::string metainfo = slurp(at("usr/share/metainfo/" + app_id + ".metainfo.xml"));
    const std::string binary = find(desktop, R"(\nExec=([^ \n]+))");
    EXPECT_TRUE(!binary.empty() && fs::is_regular_file(at(fs::path(program).parent_path() / binary))) << "Exec=" << binary;
    const std::string icon = find(desktop, R"(\nIcon=([^\n]+))");
    for (int size : icon_sizes)
        EXPECT_TRUE(fs::exists(at(icon_path(size)).parent_path() / (icon + ".png"))) << "Icon=" << icon << " at " << size;
    EXPECT_EQ(find(metainfo, R"(<id>([^<]+)</id>)"), app_id);
    EXPECT_EQ(find(metainfo, R"re(<launchable type="desktop-id">([^<]+)</launchable>)re"), app_id + ".desktop");

    const std::string url = find(metainfo, R"re(<image type="source"[^>]*>([^<]+)</image>)re");
    const fs::path shot = at("usr/share/pratfall/screenshots") / fs::path(url).filename();
    Image picture;
    ASSERT_TRUE(read_png(shot.string(), picture)) << url << " names no installed screenshot";
    EXPECT_EQ(find(metainfo, R"re(<image [^>]*width="(\d+)")re"), std::to_string(picture.width));
    EXPECT_EQ(find(metainfo, R"re(<image [^>]*height="(\d+)")re"), std::to_string(picture.height));

    const std::string version = run(quoted(at(program)) + " --version").output;
    const std::string release = find(metainfo, R"re(<release version="([^"]+)")re");
    ASSERT_NE(release, "");
    EXPECT_NE(version.find(release), std::string::npos) << "release " << release << ", binary says " << version;
}

TEST_F(Installed, ManualPageRendersCleanlyAndNamesEveryOption) {
    const fs::path page = at("usr/share/man/man6/pratfall.6.gz");
    const fs::path errors = root() / "man-warnings.txt";
    const Outcome rendered = run("(MANWIDTH=200 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l " + quoted(page) + " 2>" +
                                 quoted(errors) + ")");
    EXPECT_EQ(rendered.status, 0);
    EXPECT_EQ(slurp(errors), "");
    fs::remove(errors);
    for (const char* section : {"SYNOPSIS", "OPTIONS", "KEYS", "FILES", "EXIT STATUS"})
        EXPECT_NE(rendered.output.find(std::string("\n") + section + "\n"), std::string::npos) << section;

    const std::string help = run(quoted(at(program)) + " --help").output;
    const std::regex option(R"((?:^|[\s,(])(--?[a-z][a-z-]*))");
    int named = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it, ++named) {
        const std::string word = (*it)[1].str();
        EXPECT_TRUE(names_word(rendered.output, word)) << "--help names " << word << ", the manual does not";
    }
    EXPECT_GT(named, 0) << help;
}

TEST_F(Installed, IconsAreTheHerosOwnPixelsAtEverySize) {
    Image sheet;
    ASSERT_TRUE(read_png(std::string(PRATFALL_SOURCE_DIR) + "/data/" + sheet_info(Sheet::player).file, sheet));
    // The hero's entry with index 0 supplies the pixels that the icons are compared with.
    const auto hero = std::find_if(std::begin(sprite_table), std::end(sprite_table), [](const SpriteEntry& e) {
        return e.index == 0 && e.category == category_hero;
    });
    ASSERT_NE(hero, std::end(sprite_table));
    // Only fully opaque pixels of the frame count as its colours.
    std::set<std::array<int, 3>> colours;
    for (int y = hero->y; y < hero->y + hero->h; ++y)
        for (int x = hero->x; x < hero->x + hero->w; ++x)
            if (const Rgba p = sheet.at(x, y); p.a == 255)
                colours.insert({p.r, p.g, p.b});

    for (int size : icon_sizes) {
        SCOPED_TRACE("icon " + std::to_string(size));
        Image icon;
        ASSERT_TRUE(read_png(at(icon_path(size)).string(), icon));
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        int left = size, top = size, right = -1, bottom = -1, strays = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Rgba p = icon.at(x, y);
                if (p.a == 0)
                    continue;
                // A stray is a visible pixel that is partly transparent or has a colour the frame
                // lacks. Scaling that averages neighbouring pixels would produce both; repeating
                // or dropping whole pixels produces neither.
                strays += p.a != 255 || !colours.count({p.r, p.g, p.b});
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        EXPECT_EQ(strays, 0) << "pixels blended or not the hero's colours";
        ASSERT_GE(right, 0) << "an empty icon";
        // Filled to at least two thirds of its longer side, and centred.
        EXPECT_GE(3 * std::max(right - left + 1, bottom - top + 1), 2 * size);
        // Opposite margins may differ by one, for when the free space is odd: a figure 11 wide in
        // a 16 pixel icon can have left 2 and right 12, which leaves margins of 2 and 3.
        EXPECT_LE(std::abs(left - (size - 1 - right)), 1);
        EXPECT_LE(std::abs(top - (size - 1 - bottom)), 1);
    }
}

// At 16 and 24 px the icon is drawn for its size: every pixel on the
// figure's edge is the outline's dark colour, so the outline is closed all
// round and the figure reads on a light panel; the figure is one piece; and
// most of it is the light fur, which reads on a dark one.
TEST_F(Installed, SmallIconsKeepAWholeOutline) {
    for (int size : {16, 24}) {
        SCOPED_TRACE("icon " + std::to_string(size));
        Image icon;
        ASSERT_TRUE(read_png(at(icon_path(size)).string(), icon));
        auto opaque = [&](int x, int y) { return x >= 0 && y >= 0 && x < size && y < size && icon.at(x, y).a != 0; };
        auto light = [](const Rgba& p) { return p.r + p.g + p.b; };
        Rgba darkest{255, 255, 255, 255};
        int pixels = 0, fur = 0, broken = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (opaque(x, y) && light(icon.at(x, y)) < light(darkest))
                    darkest = icon.at(x, y);
        std::vector<int> seen(std::size_t(size) * size, 0), stack;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (!opaque(x, y))
                    continue;
                ++pixels;
                fur += light(icon.at(x, y)) >= 3 * 240;
                const bool edge = !opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1);
                broken += edge && !(icon.at(x, y) == darkest);
                if (stack.empty() && !seen[std::size_t(y) * size + x])
                    stack.push_back(y * size + x), seen[std::size_t(y) * size + x] = 1;
            }
        EXPECT_LE(light(darkest), 3 * 64) << "the outline is dark";
        EXPECT_EQ(broken, 0) << "edge pixels that are not the outline";
        EXPECT_GE(2 * fur, pixels) << "the fur is most of the figure";
        int reached = 0;  // the piece of the first opaque pixel, 8-connected
        while (!stack.empty()) {
            const int at_ = stack.back();
            stack.pop_back();
            ++reached;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at_ % size + dx, y = at_ / size + dy;
                    if (opaque(x, y) && !seen[std::size_t(y) * size + x])
                        seen[std::size_t(y) * size + x] = 1, stack.push_back(y * size + x);
                }
        }
        EXPECT_EQ(reached, pixels) << "the figure falls apart";
    }
}

}  // namespace
