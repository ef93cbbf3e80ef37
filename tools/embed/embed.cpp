// Build tool: turns one data file into a C++ source holding its bytes as
// `const unsigned char NAME[]` and its length as `const unsigned int NAME_size`.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed SYMBOL INPUT OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "embed: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::FILE* out = std::fopen(argv[3], "w");
    if (!out) {
        std::fprintf(stderr, "embed: cannot write %s\n", argv[3]);
        return 1;
    }
    const char* name = argv[1];
    std::fprintf(out, "extern const unsigned char %s[];\nextern const unsigned int %s_size;\n", name, name);
    // One spare zero byte so that text files can be read as C strings.
    std::fprintf(out, "alignas(4) const unsigned char %s[%zu] = {", name, bytes.size() + 1);
    for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(out, "%s%u,", i % 24 ? "" : "\n", bytes[i]);
    std::fprintf(out, "0};\nconst unsigned int %s_size = %zu;\n", name, bytes.size());
    return std::fclose(out) == 0 ? 0 : 1;
}
