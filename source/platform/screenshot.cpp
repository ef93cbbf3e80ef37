// Screenshot folders and names.
#include "screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform.h"
#include "printable.h"

namespace {
// The creation error is ignored because the tests after it decide: a folder that could not be made
// fails is_directory, and one that exists but cannot be written to fails access.
bool usable_folder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return std::filesystem::is_directory(folder, ignored) && ::access(folder.c_str(), W_OK) == 0;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value of one line `XDG_PICTURES_DIR="$HOME/Pictures"` of user-dirs.dirs,
// in the only two forms that file takes: "$HOME/path" and "/path", between
// double quotes, a backslash taking the next character as it is. Empty when
// the line is not that.
std::string pictures_line_value(std::string_view line, const std::string& home) {
    constexpr std::string_view kName = "XDG_PICTURES_DIR=\"";
    if (line.substr(0, kName.size()) != kName) return "";
    std::string value;
    std::size_t i = kName.size();
    for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    if (i >= line.size() || line.find_first_not_of(" \t\r", i + 1) != std::string_view::npos) return "";
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) return home.empty() ? "" : home + value.substr(5);
    return value.rfind('/', 0) == 0 ? value : "";
}

// The pictures folder the desktop's user-dirs.dirs names, or empty.
std::string user_dirs_pictures(const std::string& home) {
    const std::string config = variable("XDG_CONFIG_HOME");
    std::filesystem::path file;
    if (!config.empty()) file = std::filesystem::path(config) / "user-dirs.dirs";
    else if (!home.empty()) file = std::filesystem::path(home) / ".config" / "user-dirs.dirs";
    else return "";
    std::ifstream in(file);
    std::string found;
    // A few lines of names; a longer file is not one.
    std::string line;
    for (int lines = 0; lines < 1000 && std::getline(in, line); ++lines) {
        if (line.size() > 4096) return "";
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (std::string value = pictures_line_value(std::string_view(line).substr(start), home); !value.empty())
            found = value; // the later line counts, as in the shell
    }
    return found;
}
}  // namespace

std::string screenshot_folder() {
    std::string pictures = variable("XDG_PICTURES_DIR");
    if (pictures.empty()) pictures = user_dirs_pictures(variable("HOME"));
    if (!pictures.empty()) {
        if (usable_folder(std::filesystem::path(pictures) / "pratfall"))
            return (std::filesystem::path(pictures) / "pratfall").string();
    }
    if (const std::string home = variable("HOME"); !home.empty()) {
        if (usable_folder(std::filesystem::path(home) / "Pictures" / "pratfall"))
            return (std::filesystem::path(home) / "Pictures" / "pratfall").string();
    }
    return ".";
}

// A four-digit year gives a stamp of 19 characters, which fits the 32 bytes with its terminator.
// Number 1 adds no suffix, so the visible numbering starts at 2.
std::string screenshot_name(const std::tm& when, int number) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &when);
    std::string name = std::string("pratfall-") + stamp;
    if (number > 1) name += "-" + std::to_string(number);
    return name + ".png";
}

bool screenshot_save(const std::string& folder, const std::tm& when, const std::uint32_t* frame, int width,
                     int height, std::string& path, std::string& error) {
    // Claimed with O_EXCL, so two shots in one second, or a file already
    // there, are never written over.
    int fd = -1;
    for (int number = 1; number < 1000 && fd < 0; ++number) {
        path = (std::filesystem::path(folder) / screenshot_name(when, number)).string();
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            error = "cannot write " + printable_path(path) + ": " + std::strerror(errno);
            return false;
        }
    }
    if (fd < 0) {
        error = "cannot write a screenshot in " + printable_path(folder) + ": every name for this second is taken";
        return false;
    }
    errno = 0;
    FILE* file = ::fdopen(fd, "wb");
    const bool written = file && platform_write_png_file(file, frame, width, height);
    const int saved_errno = errno;
    const bool closed = file ? std::fclose(file) == 0 : ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(path.c_str());
        error = "cannot write " + printable_path(path) + ": " + (saved_errno ? std::strerror(saved_errno) : "the PNG encoder failed");
        return false;
    }
    return true;
}
