// The frame corpus: frames from every screen of the game (the logo, the
// title, the intros, every section of the recorded runs, a death, the goal,
// the ending and staff roll, hint boxes and speech bubbles), each hashed and
// compared with the hash kept for it in tests/frame_corpus.txt. Any change
// to what the renderer draws shows up here as the frames it touched.
//
// PRATFALL_CORPUS_OUT=FILE writes the hashes as they are now, in the
// corpus's own format; PRATFALL_CORPUS_PNG=DIR/ also writes every frame as
// DIR/NAME.png, so two renderers' frames can be put side by side.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "grrlib.h"
#include "harness.h"
#include "main.h"
#include "open_field.h"
#include "pads_script.h"
#include "platform.h"

namespace {

constexpr std::size_t kFramePixels = std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H;

// FNV-1a over the pixels' bytes, most significant first.
std::uint64_t frame_hash(const std::uint32_t* pixels) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < kFramePixels; ++i)
        for (int shift = 24; shift >= 0; shift -= 8) {
            h ^= (pixels[i] >> shift) & 0xFF;
            h *= 1099511628211ull;
        }
    return h;
}

struct Shot {
    std::string name;
    std::uint64_t hash;
};

// Collects the frames of one scene under names "scene/label".
class Shots {
public:
    explicit Shots(std::string scene) : scene_(std::move(scene)) {}

    void take(const std::string& label, const std::uint32_t* pixels) {
        const std::string name = scene_ + "/" + label;
        shots_.push_back({name, frame_hash(pixels)});
        if (const char* dir = std::getenv("PRATFALL_CORPUS_PNG")) {
            std::string file = std::string(dir) + name + ".png";
            for (std::size_t i = std::string(dir).size(); i < file.size(); ++i)
                if (file[i] == '/') file[i] = '_';
            platform_write_png(file, pixels, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
        }
    }
    void take_presented(const std::string& label) { take(label, harness::frame()); }
    void take_presented(int update) {
        char label[16];
        std::snprintf(label, sizeof label, "u%05d", update);
        take_presented(label);
    }
    const std::vector<Shot>& shots() const { return shots_; }

private:
    std::string scene_;
    std::vector<Shot> shots_;
};

// Plays the fed script to its end and a little on, a frame every `every` updates.
void replay(Shots& shots, int every, int after_end = 90) {
    int update = 0, past_end = 0;
    while (past_end < after_end) {
        harness::updates(1);
        ++update;
        if (pads_script_exhausted()) ++past_end;
        if (update % every == 0) shots.take_presented(update);
    }
}

void play_recorded(Shots& shots, const char* file, int every) {
    const std::string script = harness::read_playthrough(file);
    ASSERT_FALSE(script.empty()) << "no recorded run tests/playthrough/" << file;
    harness::feed(script);
    replay(shots, every);
}

void logo(Shots& shots) {
    harness::reset();
    splash();
    shots.take_presented("logo");
}

// Power-on to the staff roll and back to the title: every stage of worlds 1 and 2.
void whole_game(Shots& shots) {
    harness::reset();
    play_recorded(shots, "game.txt", 5);
}

void world_3(Shots& shots) {
    harness::reset();
    harness::play_section(3, 1, 0);
    play_recorded(shots, "3-1.txt", 5);
}

// Each section of the catalogue as it opens and as the hero runs into it.
void every_section(Shots& shots) {
    const struct { int world, stage, section; } sections[] = {
        {1, 1, 0}, {1, 2, 0}, {1, 2, 1}, {1, 2, 2}, {1, 3, 0}, {1, 3, 1}, {1, 3, 5}, {1, 4, 0}, {2, 1, 0},
        {2, 2, 0}, {2, 2, 1}, {2, 2, 2}, {2, 3, 0}, {2, 4, 0}, {2, 4, 1}, {2, 4, 2}, {2, 4, 10}, {3, 1, 0},
    };
    for (const auto& s : sections) {
        harness::reset();
        harness::play_section(s.world, s.stage, s.section);
        // A section that opens on a screen waiting for a button gets one.
        harness::feed("1\n1 wa\n60 right\n");
        const std::string at = std::to_string(s.world) + "-" + std::to_string(s.stage) + "-" +
                               std::to_string(s.section) + "@";
        int done = 0;
        for (int update : {2, 30, 60}) {
            harness::updates(update - done);
            done = update;
            shots.take_presented(at + std::to_string(update));
        }
    }
}

// A give-up in the first stage: the fall, the intro with one life less, the rebuild.
void death(Shots& shots) {
    harness::reset();
    harness::play_section(1, 1, 0);
    harness::feed("40 right\n1 y\n");
    harness::updates(40);
    for (int update = 0; update < 180; update += 4) {
        harness::updates(4);
        shots.take_presented(update + 4);
    }
}

// Every hint box fully unrolled, drawn on the open field.
void hint_boxes(Shots& shots) {
    constexpr int kPhaseDrawings = 15;
    for (int message : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100}) {
        open_field::open();
        tmsgtype = 1, tmsgtm = kPhaseDrawings, tmsg = message, tmsgy = 300;
        for (int drawing = 0; drawing <= kPhaseDrawings; ++drawing) rpaint();
        shots.take("hint" + std::to_string(message), GRRLIB_FramePixels());
    }
}

// Every speech bubble, the hero's beside him and the enemies' beside a walker.
void bubbles(Shots& shots) {
    const int hero[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 20, 21, 24, 25, 30, 31, 32,
                        50, 51, 52, 53, 54, 55, 85, 86};
    for (int number : hero) {
        open_field::open();
        mmsgtype = number;
        mmsgtm = 30;
        rpaint();
        shots.take("hero" + std::to_string(number), GRRLIB_FramePixels());
    }
    for (int number = 1001; number <= 1038; ++number) {
        open_field::open();
        const int s = aco;
        ayobi(33000, 28000, 0, 0, 0, 0, 0);
        amsgtype[s] = number == 1038 ? 31 : number;
        amsgtm[s] = 60;
        rpaint();
        shots.take("enemy" + std::to_string(amsgtype[s]), GRRLIB_FramePixels());
    }
}

struct Scene {
    const char* name;
    void (*run)(Shots&);
};

const Scene kScenes[] = {
    {"logo", logo},   {"game", whole_game},       {"3-1", world_3},  {"sections", every_section},
    {"death", death}, {"hint_boxes", hint_boxes}, {"bubbles", bubbles},
};

std::ostream& operator<<(std::ostream& out, const Scene& s) { return out << s.name; }

// The kept corpus: "name hash" lines, '#' starts a comment.
std::map<std::string, std::uint64_t> read_corpus(std::string& error) {
    std::map<std::string, std::uint64_t> corpus;
    std::ifstream in(PRATFALL_SOURCE_DIR "/tests/frame_corpus.txt");
    if (!in) error = "tests/frame_corpus.txt cannot be read";
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, hex;
        if (!(fields >> name >> hex) || hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != hex.npos) {
            error = "tests/frame_corpus.txt line " + std::to_string(number) + " is not \"name hash\": " + line;
            break;
        }
        corpus[name] = std::strtoull(hex.c_str(), nullptr, 16);
    }
    return corpus;
}

void append_to_output(const std::vector<Shot>& shots) {
    const char* path = std::getenv("PRATFALL_CORPUS_OUT");
    if (!path) return;
    std::FILE* out = std::fopen(path, "a");
    ASSERT_NE(out, nullptr) << path;
    for (const Shot& s : shots) std::fprintf(out, "%s %016" PRIx64 "\n", s.name.c_str(), s.hash);
    std::fclose(out);
}

class FrameCorpus : public ::testing::TestWithParam<Scene> {
protected:
    static void SetUpTestSuite() { harness::boot(); }
};

TEST_P(FrameCorpus, EveryFrameHasItsKeptHash) {
    std::string error;
    const auto corpus = read_corpus(error);
    ASSERT_EQ(error, "");
    Shots shots(GetParam().name);
    GetParam().run(shots);
    ASSERT_FALSE(shots.shots().empty());
    append_to_output(shots.shots());
    std::vector<std::string> changed, missing;
    for (const Shot& s : shots.shots()) {
        const auto kept = corpus.find(s.name);
        if (kept == corpus.end()) missing.push_back(s.name);
        else if (kept->second != s.hash) changed.push_back(s.name);
    }
    EXPECT_EQ(missing, std::vector<std::string>{}) << "frames the corpus does not know";
    EXPECT_EQ(changed, std::vector<std::string>{}) << "frames drawn differently from their kept hash";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FrameCorpus, ::testing::ValuesIn(kScenes),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
