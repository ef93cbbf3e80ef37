// Process-level services.
#include "system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "printable.h"

// An output or an existing file past 2 GiB must not fail on a 32-bit
// processor: the build asks for 64-bit file offsets there.
static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

namespace {
// xorshift32 from a fixed start: tiny, fast and identical on every machine,
// which replays and speedrun comparisons depend on.
constexpr std::uint32_t kRandStart = 0x2545F491u;
// Kept nonzero by the start value: a state of 0 would make every later number 0, since shifts and
// xors of 0 give 0 again.
std::uint32_t rand_state = kRandStart;
// A local static is built on first use, so a hook can be registered even while other files'
// statics are still being constructed.
std::vector<void (*)()>& exit_hooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

// Never destroyed: output files that are statics elsewhere may outlive it,
// and the signal handler reads it.
std::vector<OutputFile*>& outputs() {
    static auto* all = new std::vector<OutputFile*>;
    return *all;
}
// The temporary files' names, kept apart for the signal handler, which may
// only unlink them.
std::vector<const char*>& temp_names() {
    static auto* all = new std::vector<const char*>;
    return *all;
}
std::atomic<bool> any_output_failed{false};
// The first signal caught. Two can arrive together, each on its own thread
// (the music's, the game's) or one inside the other's handler: taken by an
// exchange, exactly one of them is the first.
std::atomic<int> signal_caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

// What fopen(path, "w") would give a new file.
mode_t new_file_mode() {
    // The mask can only be read by setting it, so it is put back at once and the result kept for
    // later calls. With a umask of 022 this gives 0644.
    static const mode_t mode = [] {
        mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

std::string system_reason(const std::string& path, int error_number) {
    return "cannot write " + printable_path(path) + ": " + std::strerror(error_number);
}

// Where a chain of symbolic links leads, whether or not that file exists
// yet; 0, or the reason (ELOOP for a chain without end).
int follow_links(const std::string& path, std::string& out) {
    namespace fs = std::filesystem;
    fs::path at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = at.string();
            return 0;
        }
        std::error_code ec;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) return ec.value();
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return ELOOP;
}

// The six X's that end a temporary pattern, as mkstemp fills them.
void fill_unique_suffix(std::string& name) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t counter = 0;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x = std::uint64_t(now.tv_nsec) ^ std::uint64_t(now.tv_sec) << 30 ^ std::uint64_t(::getpid()) << 20 ^
                      ++counter * 0x9E3779B97F4A7C15u;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i, x /= 62) name[i] = kLetters[x % 62];
}

bool is_temporary_of(std::string_view entry, std::string_view prefix) {
    if (entry.size() != prefix.size() + 6 || entry.substr(0, prefix.size()) != prefix) return false;
    for (char c : entry.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// A run holds a lock on each of its temporary files while it lasts, so a
// file of the pattern that can be locked is one a killed run left behind
// (unless its run has not locked it yet: that run sees it gone and makes
// another). Only this user's regular files are removed.
void remove_stale_temporaries(const std::filesystem::path& dir, const std::string& name) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    const std::string prefix = "." + name + ".";
    while (const dirent* entry = ::readdir(folder)) {
        if (!is_temporary_of(entry->d_name, prefix)) continue;
        const int fd = ::openat(::dirfd(folder), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(folder), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
}

// mkstemp, then the lock that marks the file as this run's.
int create_locked_temporary(std::string& name) {
    const std::string pattern = name;
    for (int attempt = 0; attempt < 10; ++attempt) {
        name = pattern;
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return -1;
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// The program's end: every output made durable and closed, then all renamed
// into place; if any of them failed, none is, and the run fails.
int settle_outputs(int status) {
    OutputFile* failed = nullptr;
    // finish() runs on every output even after one has failed; only the first failure is kept for
    // the message.
    for (OutputFile* out : outputs())
        if (!out->finish() && !failed) failed = out;
    // Renaming starts only once every output is flushed and closed, and stops at the first
    // failure.
    for (OutputFile* out : outputs())
        if (!failed && !out->commit()) failed = out;
    if (!failed) return status;
    for (OutputFile* out : outputs()) out->discard();
    std::fprintf(stderr, "pratfall: %s\n", failed->message().c_str());
    return 1;
}

void on_signal(int number) {
    if (signal_caught.exchange(number) != 0) {
        for (const char* name : temp_names()) ::unlink(name);
        ::_exit(128 + number);
    }
}
}  // namespace

std::uint32_t platform_rand() {
    // From state 1 the three steps give 8193, 8193 and 270369.
    std::uint32_t x = rand_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rand_state = x;
    return x;
}

void platform_rand_reset() { rand_state = kRandStart; }

std::uint32_t platform_rand_state() { return rand_state; }

void platform_rand_set_state(std::uint32_t state) { rand_state = state; }

void platform_on_exit(void (*hook)()) { exit_hooks().push_back(hook); }

void platform_exit(int status) {
    auto& hooks = exit_hooks();
    while (!hooks.empty()) {
        auto hook = hooks.back();
        // Taken off the list before it runs, so a hook that itself calls platform_exit goes on
        // with the remaining hooks instead of repeating itself.
        hooks.pop_back();
        hook();
    }
    std::exit(settle_outputs(status));
}

int platform_read_small_file(const std::string& path, std::size_t limit, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    int problem = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    // Room for the file as it stands and the byte past it, never the whole
    // limit at once (a savestate reads under a limit of 256 MiB); grown,
    // up to the limit's byte past, if the file is longer than it said.
    const std::size_t most = limit + 1;
    const std::size_t said = S_ISREG(st.st_mode) && st.st_size >= 0 ? std::size_t(st.st_size) : 0;
    text.assign(std::min(most, std::max<std::size_t>(said + 1, 4096)), '\0');
    std::size_t got = 0;
    while (!problem && got < most) {
        if (got == text.size()) text.resize(std::min(most, text.size() * 2));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = errno;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    text.resize(problem ? 0 : got);
    if (!problem && got > limit) problem = EFBIG, text.clear();
    return problem;
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    path_ = path;
    mode_t mode = new_file_mode();
    // Through symbolic links, live or dangling, the file they lead to is the
    // one written: the links stay links.
    if (int reason = follow_links(path, target_)) {
        error = system_reason(path, reason);
        return false;
    }
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = system_reason(path, EISDIR);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd_ < 0) {
                error = system_reason(path, errno);
                return false;
            }
            direct_ = true;
            outputs().push_back(this);
            return true;
        }
        // A file we may not write is not replaced behind its back.
        if (::access(target_.c_str(), W_OK) != 0) {
            error = system_reason(path, errno);
            return false;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = system_reason(path, errno);
        return false;
    }
    fs::path target(target_);
    // "dir/" names no file to create there.
    if (!target.has_filename() || target.filename() == "." || target.filename() == "..") {
        error = system_reason(path, EISDIR);
        return false;
    }
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    remove_stale_temporaries(dir, target.filename().string());
    temp_ = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    // Where the file system allows, the file has no name until it is
    // complete, so a run killed outright leaves nothing behind; linking it
    // in needs /proc for a caller without privileges.
    if (::access("/proc/self/fd", X_OK) == 0) fd_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed_ = fd_ >= 0;
    if (!unnamed_) fd_ = create_locked_temporary(temp_);
    if (fd_ < 0 || ::fchmod(fd_, mode) != 0 || (unnamed_ && ::flock(fd_, LOCK_EX) != 0)) {
        error = system_reason(path, errno);
        if (fd_ >= 0) {
            ::close(fd_);
            if (!unnamed_) ::unlink(temp_.c_str());
            fd_ = -1;
        }
        return false;
    }
    pending_ = !unnamed_;
    outputs().push_back(this);
    if (pending_) temp_names().push_back(temp_.c_str());
    return true;
}

bool OutputFile::name_unnamed() {
    // Under a name of the temporary pattern, then renamed over the target:
    // a link cannot replace a file that exists.
    const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    const std::string pattern = temp_;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = pattern;
        fill_unique_suffix(temp_);
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            pending_ = 1;
            return true;
        }
        if (errno != EEXIST) break;
    }
    fail(errno);
    return false;
}

void OutputFile::fail(int error_number) {
    // The first reason is kept, as later errors are often only its consequences; 0 becomes EIO so
    // that error_ is surely set.
    if (error_) return;
    error_ = error_number ? error_number : EIO;
    any_output_failed = true;
}

bool OutputFile::write_all(const void* data, std::size_t size, const std::uint64_t* offset) {
    const char* bytes = static_cast<const char*>(data);
    std::uint64_t at = offset ? *offset : 0;
    while (!error_ && size > 0) {
        // One call may take only part of the bytes: if 4 of 10 are written, the next round sends
        // the other 6. pwrite leaves the file's position alone, so write_at does not disturb a
        // following write.
        ssize_t n = offset ? ::pwrite(fd_, bytes, size, off_t(at)) : ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno, so it is reported as a full disk rather than tried forever.
        if (n <= 0) fail(n < 0 ? errno : ENOSPC);
        else {
            bytes += n;
            at += std::uint64_t(n);
            size -= std::size_t(n);
        }
    }
    return !error_;
}

bool OutputFile::write(const void* data, std::size_t size) { return write_all(data, size, nullptr); }

bool OutputFile::write_at(std::uint64_t offset, const void* data, std::size_t size) {
    return write_all(data, size, &offset);
}

void OutputFile::drop() {
    discard();
    dropped_ = true;
}

bool OutputFile::finish() {
    if (fd_ < 0) return !error_;
    if (direct_) {
        if (::close(fd_) != 0) fail(errno);
        fd_ = -1;
        return !error_;
    }
    if (!error_ && ::fsync(fd_) != 0) fail(errno);
    if (!error_ && unnamed_) name_unnamed();
    // Kept open, and so locked as this run's, until it is renamed.
    return !error_;
}

bool OutputFile::commit() {
    if (dropped_ || error_) return !error_;
    if (direct_ || !pending_) return true;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        return false;
    }
    pending_ = 0;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) fail(errno);
    return !error_;
}

void OutputFile::discard() {
    // Can be repeated: the descriptor and the pending mark are cleared, so a second call does
    // nothing, and a file already renamed into place is left there.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pending_) ::unlink(temp_.c_str());
    pending_ = 0;
}

std::string OutputFile::message() const { return system_reason(path_, error_ ? error_ : EIO); }

bool platform_output_failed() { return any_output_failed; }

void platform_discard_outputs() {
    for (OutputFile* out : outputs()) out->discard();
}

void platform_catch_signals() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    // Lets system calls that can resume do so after the first signal, instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
}

int platform_signal_caught() { return signal_caught; }
