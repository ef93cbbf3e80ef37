// The command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printable.h"

struct Shot {
    long frame = 0; // 1-based presented frame
    std::string path;
};

struct SaveAt {
    long update = 0; // the state after this update
    std::string path;
};

struct Options {
    bool headless = false;
    bool null = false;       // headless, no pixels and no sound
    std::string input;       // input script to read
    std::string record;      // input script to write
    long updates = -1;       // end after this many updates; -1 never
    bool has_stage = false;  // --stage W-S-C given
    std::string stage_file;  // --stage-file FILE: a section read at run time
    int world = 0, stage = 0, section = 0;
    std::string dump_state;
    bool dump_tables = false;
    std::string hashes;      // "update hash" lines, one per update
    std::vector<std::string> compare; // --compare A B: the two files
    std::vector<std::string> lint;    // --lint FILE...: stage files to lint
    std::vector<Shot> shots;
    std::vector<SaveAt> save_states; // --save-state N:FILE (repeatable)
    std::string load_state;  // --load-state FILE: start from a savestate
    std::string render_map;  // --render-map: the PNG of a whole section
    int map_world = 0, map_stage = 0, map_section = 0; // its W-S-C, unless --stage-file
    bool map_markers = false;
    std::string audio_out;
    std::string ghost;       // --ghost: a recording played beside the run
    std::string splits;      // --splits: the run's splits as JSON
    std::string video_out;   // --video-out: the frames as a YUV4MPEG2 stream
    int scale = -1;          // --scale N; 0 the largest that fits, -1 not given
    bool fullscreen = false;
    bool mute = false;
    std::string config;      // --config FILE: the settings file to read (or write)
    bool no_config = false;  // read no settings file
    bool write_config = false; // write the settings file and end
    bool help = false;
    bool version = false;
};

// On a bad command line returns false with a message naming the option.
// Options that take a value take it as the next word or after '='.
bool parse_options(int argc, const char* const* argv, Options& options, std::string& error);

// The usage text, with every section --stage accepts.
extern const char* const kUsage;


