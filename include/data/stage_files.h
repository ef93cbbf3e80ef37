// The embedded stage section files (data/stages/W-S-C.txt).
#pragma once

struct StageFile {
    const char* section;        // "W-S-C"
    const unsigned char* text;  // the file, NUL-terminated
    unsigned int size;          // bytes, without the terminator
};

// Every embedded section, ended by an entry whose section is null.
extern const StageFile stage_files[];
