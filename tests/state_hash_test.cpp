// The per-update state hash: what it covers, what it ignores, and that it is
// the documented function of the dumped values.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"
#include "main.h"
#include "state_dump.h"

namespace {
class StateHash : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(true); }
    void SetUp() override {
        harness::reset();
        harness::play_section(1, 1, 0);
        harness::feed("30 right\n5 right a\n40 right\n");
        harness::updates(60);
    }
};

std::string hash_field(const std::string& json) {
    const std::string key = "\"hash\":\"";
    std::size_t at = json.find(key);
    return at == std::string::npos ? "" : json.substr(at + key.size(), 16);
}

// Every number of a full dump after its hash, in the dump's order.
std::vector<std::uint32_t> dumped_values(const std::string& json) {
    std::vector<std::uint32_t> values;
    std::size_t at = json.find("\"hash\"");
    at = json.find(',', at);
    while (at < json.size()) {
        at = json.find_first_of("-0123456789", at);
        if (at == std::string::npos) break;
        std::size_t end = json.find_first_not_of("-0123456789", at);
        values.push_back(static_cast<std::uint32_t>(std::stol(json.substr(at, end - at))));
        at = end;
    }
    return values;
}

// The hash as the header documents it, written out plainly.
std::uint64_t reference_hash(const std::vector<std::uint32_t>& values) {
    const std::uint64_t offset = 0xcbf29ce484222325ull, prime = 0x100000001b3ull;
    std::uint64_t lanes[4] = {offset, offset, offset, offset};
    for (std::size_t k = 0; k < values.size(); ++k) lanes[k % 4] = (lanes[k % 4] ^ values[k]) * prime;
    std::uint64_t hash = offset;
    for (std::uint64_t lane : lanes) {
        hash = (hash ^ (lane & 0xFFFFFFFFu)) * prime;
        hash = (hash ^ (lane >> 32)) * prime;
    }
    return hash;
}
}  // namespace

TEST_F(StateHash, IsTheSameWithAndWithoutTablesAndIsTheDocumentedFunction) {
    const std::string bare = state_json(60, 0, false), full = state_json(60, 0, true);
    ASSERT_EQ(hash_field(bare).size(), 16u) << bare.substr(0, 80);
    EXPECT_EQ(hash_field(bare), hash_field(full));
    EXPECT_EQ(hash_field(full), hash_text(state_hash()));
    EXPECT_EQ(bare.find("\"hash\""), bare.find(",\"frame\":") + std::string(",\"frame\":0").size() + 1)
        << "the hash follows the frame";
    EXPECT_EQ(hash_text(reference_hash(dumped_values(full))), hash_field(full));
}

// One value changed anywhere in the world, first or last slot of any table,
// any scalar or actaon, changes the hash; put back, the hash is as before.
TEST_F(StateHash, ChangesWithAnyOneValue) {
    const std::uint64_t before = state_hash();
    auto check = [&](const char* name, int* value) {
        SCOPED_TRACE(name);
        const int kept = *value;
        *value = kept ^ (1 << 30);
        EXPECT_NE(state_hash(), before);
        *value = kept + 1;
        EXPECT_NE(state_hash(), before);
        *value = kept;
        EXPECT_EQ(state_hash(), before);
    };
#define CHECK_SCALAR(name, init) check(#name, &name);
    WORLD_SCALARS(CHECK_SCALAR)
#undef CHECK_SCALAR
#define CHECK_TABLE(name, cap) check(#name "[0]", &name[0]), check(#name "[last]", &name[cap - 1]);
    WORLD_TABLES(CHECK_TABLE)
#undef CHECK_TABLE
    check("actaon[0]", &actaon[0]);
    check("actaon[6]", &actaon[std::size(actaon) - 1]);
}

TEST_F(StateHash, IsTheSameForTheSameRun) {
    std::vector<std::uint64_t> first;
    for (int u = 0; u < 40; ++u) {
        harness::updates(1);
        first.push_back(state_hash());
    }
    SetUp();
    for (int u = 0; u < 40; ++u) {
        harness::updates(1);
        EXPECT_EQ(state_hash(), first[u]) << "update " << u;
    }
    EXPECT_NE(first.front(), first.back()) << "the hero runs, so the state moves";
}

// A hash list's short form: the same 64 bits, read back whichever form a
// file holds, and nothing else taken for a hash.
TEST(HashText, ListFormReadsBackAsTheSameHashAsHex) {
    const std::uint64_t hashes[] = {0, 1, 63, 64, 0x8000000000000000ull, 0xfedcba9876543210ull, ~0ull};
    for (std::uint64_t hash : hashes) {
        char text[kListHashSize + 1];
        list_hash_text(hash, text);
        std::uint64_t from_list = ~hash, from_hex = ~hash;
        ASSERT_TRUE(read_hash_text(text, from_list)) << text;
        ASSERT_TRUE(read_hash_text(hash_text(hash), from_hex)) << hash_text(hash);
        EXPECT_EQ(from_list, hash) << text;
        EXPECT_EQ(from_hex, hash) << hash_text(hash);
    }
    char text[kListHashSize + 1];
    list_hash_text(0, text);
    EXPECT_STREQ(text, "AAAAAAAAAAA");
    list_hash_text(~0ull, text);
    EXPECT_STREQ(text, "P__________");
    for (const char* bad : {"", "AAAAAAAAAA", "AAAAAAAAAAAA", "Q__________", "AAAAAAAAAA=", "AAAAA AAAAA",
                            "0123456789ABCDEF", "0123456789abcdeg", "0123456789abcdef0"}) {
        std::uint64_t hash = 0;
        EXPECT_FALSE(read_hash_text(bad, hash)) << "'" << bad << "'";
    }
}
