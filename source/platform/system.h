// Process-level services: the program's random generator, pauses, exit,
// signals and the output files that outlive the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The platform's generator: unseeded, the same sequence on every run.
std::uint32_t platform_rand();
void platform_rand_reset(); // back to the start of the sequence (tests)
// Where the sequence stands, for saving and restoring a whole run (the solver).
std::uint32_t platform_rand_state();
void platform_rand_set_state(std::uint32_t state);

// Ends the program: runs the exit hooks (recording, audio file, devices)
// in reverse order of registration, settles every output file, then exits
// with this status, or with 1 if an output could not be written.
[[noreturn]] void platform_exit(int status);
void platform_on_exit(void (*hook)());

// A small input file (settings, a stage) of any kind, a device or a pipe
// too: at most `limit` bytes are read, and one more is a refusal, so that no
// file can fill the memory. 0, or the reason: the system's, EISDIR for a
// folder, EFBIG for a file larger than the limit.
int platform_read_small_file(const std::string& path, std::size_t limit, std::string& text);

// A file of the player's replaced whole or not at all, at any moment of the
// run (settings, personal bests): a temporary file beside it, made durable,
// renamed over it; its folder made. error says "cannot write PATH: reason".
bool platform_replace_file(const std::string& path, std::string_view text, std::string& error);

// A file the run writes, which appears whole or not at all: the bytes go to
// a temporary file beside the target, renamed into place when the program
// ends well and removed when it fails, so a file that already exists is
// never left half-written. A target that exists and is no regular file (a
// device such as /dev/null, a pipe) is written straight through. A symbolic
// link, even one to a file not there yet, is written through to that file.
// The temporary file has no name until the end where the file system allows
// (O_TMPFILE); elsewhere ".NAME.XXXXXX", locked while the run lasts, and one
// left by a killed run is removed by the next run writing NAME.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Before the run starts: on failure nothing is created and error says
    // "cannot write PATH: reason".
    bool open(const std::string& path, std::string& error);
    bool is_open() const { return fd_ >= 0; }
    bool straight_through() const { return direct_; }
    // Where the bytes go, for a writer of its own (it must not close it).
    int descriptor() const { return fd_; }
    const std::string& path() const { return path_; }

    // Every byte is written or the file is failed with the system's reason;
    // the program then ends with status 1 at the next update.
    bool write(const void* data, std::size_t size);
    bool write_at(std::uint64_t offset, const void* data, std::size_t size);
    void fail(int error_number);
    bool failed() const { return error_ != 0; }

    // The run ends without this file (a shot of a frame never presented).
    void drop();

    // Called by platform_exit: make the bytes durable and close (false on
    // failure), then rename into place or remove the temporary.
    bool finish();
    bool commit();
    void discard();
    std::string message() const;

private:
    // At the file's position when offset is null, else at *offset.
    bool write_all(const void* data, std::size_t size, const std::uint64_t* offset);
    // Links a file opened without a name under a temporary name (finish).
    bool name_unnamed();

    std::string path_, target_, temp_;
    int fd_ = -1;
    bool direct_ = false;
    bool unnamed_ = false; // O_TMPFILE: no name until finish
    bool dropped_ = false;
    volatile int pending_ = 0; // the temporary file exists
    int error_ = 0;
};

// True once any output file has failed: the driver then ends the run.
bool platform_output_failed();
// A run refused before it starts leaves no output behind.
void platform_discard_outputs();

// Headless runs: SIGTERM, SIGINT and SIGHUP are caught and reported by
// platform_signal_caught() (0 if none), so the run ends at the next update
// boundary with its outputs complete; a second signal ends it at once,
// removing the temporary files.
void platform_catch_signals();
int platform_signal_caught();
