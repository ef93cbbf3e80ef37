#include "state_dump.h"

#include <iterator>

#include "main.h"

namespace {
void append_array(std::string& out, const char* name, const int* values, std::size_t count) {
    out += ",\"";
    out += name;
    out += "\":[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
}
}  // namespace

std::string state_json(long update, long frame, bool with_tables) {
    std::string out = "{\"update\":" + std::to_string(update) + ",\"frame\":" + std::to_string(frame);
#define DUMP_SCALAR(name, init) out += ",\"" #name "\":" + std::to_string(name);
    WORLD_SCALARS(DUMP_SCALAR)
#undef DUMP_SCALAR
    append_array(out, "actaon", actaon, std::size(actaon));
    if (with_tables) {
#define DUMP_TABLE(name, cap) append_array(out, #name, name, cap);
        WORLD_TABLES(DUMP_TABLE)
#undef DUMP_TABLE
    }
    out += '}';
    return out;
}
