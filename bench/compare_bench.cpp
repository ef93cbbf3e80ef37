// --compare on one dump line of N fields against the same fields in the
// reverse order (the shape that makes pairing fields by name costly): the
// time per field must stay flat as N grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/compare.h"

namespace {
std::string dump_line(long fields, bool reversed, int last_value) {
    std::string line = "{\"update\":1,\"hash\":\"0123456789abcdef\"";
    for (long i = 0; i < fields; ++i) {
        const long n = reversed ? fields - 1 - i : i;
        line += ",\"f" + std::to_string(n) + "\":" + std::to_string(n == fields - 1 ? last_value : 0);
    }
    return line + "}\n";
}

void BM_CompareOneWideLine(benchmark::State& state) {
    const long fields = state.range(0);
    const auto dir = std::filesystem::temp_directory_path();
    const std::string a = (dir / ("pratfall_compare_a_" + std::to_string(::getpid()))).string();
    const std::string b = (dir / ("pratfall_compare_b_" + std::to_string(::getpid()))).string();
    std::ofstream(a) << dump_line(fields, false, 1);
    std::ofstream(b) << dump_line(fields, true, 2);
    for (auto _ : state) {
        std::ostringstream out, err;
        benchmark::DoNotOptimize(compare_runs(a, b, out, err));
    }
    state.SetComplexityN(fields);
    state.counters["line_MB"] = double(std::filesystem::file_size(a)) / 1e6;
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}
BENCHMARK(BM_CompareOneWideLine)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Unit(benchmark::kMillisecond)->Complexity();
}  // namespace
