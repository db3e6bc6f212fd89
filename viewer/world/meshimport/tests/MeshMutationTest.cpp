/*
 * Damages good mesh files at random and checks that loading them gives either valid data or a
 * proper error. For each fixture file, four threads share the rounds; a round mutates the original
 * bytes, writes them to a file, loads it through LoadMeshIsolated and has the result judged. The
 * threads share only the original bytes, which they read, and a tally, which the test evaluates
 * once they have all been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <ostream>
#include <random>
#include <thread>

#include "Fixtures.h"
#include "TempFolder.h"
#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer {
namespace {

constexpr int kRoundsPerFixture = 1000;
constexpr int kWorkers = 4;
constexpr int kMaxFlipsPerRound = 8;

// A file that cannot be opened gives an empty string, which the test refuses before it starts any
// thread.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Round r of a fixture always flips the same bytes, so a failing round can be replayed.
std::string Mutate(std::string bytes, uint32_t seed) {
    // The output of mt19937 is fixed by the standard, and plain remainders keep it so; the
    // standard distributions may differ between libraries.
    std::mt19937 random(seed);
    const int flips = 1 + static_cast<int>(random() % kMaxFlipsPerRound);
    for (int i = 0; i < flips; ++i) {
        // Needs at least one byte, since the remainder by zero is undefined.
        const auto at = random() % bytes.size();
        // The mask runs from 1 to 255 and is never 0, so a flip does change its byte, though a
        // later flip may hit the same place.
        bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + random() % 255));
    }
    return bytes;
}

// The counters are atomic and the list is guarded by the mutex, because all workers report here.
// After the join the test reads the list without locking.
struct Tally {
    std::atomic<int> loaded{0}, failed{0};
    std::mutex mutex;
    std::vector<std::string> faults;

    void Fault(std::string what) {
        std::lock_guard lock(mutex);
        faults.push_back(std::move(what));
    }
};

void Judge(const Result<MeshData>& mesh, const std::string& round, Tally& tally) {
    if (mesh.ok()) {
        ++tally.loaded;
        if (!ValidateMeshData(*mesh).ok()) tally.Fault(round + ": invalid data returned as loaded");
        return;
    }
    ++tally.failed;
    const auto& error = mesh.error();
    if (error.number == 0 || error.description.empty()) tally.Fault(round + ": error without number or text");
    // If the parser never started, the round says nothing about the damaged file, so it counts as
    // a fault although it is an error with number and text. The check depends on this exact
    // wording.
    if (error.description.find("could not be started") != std::string::npos)
        tally.Fault(round + ": " + error.description);
}

void RunWorker(const std::string& original, uint32_t fixtureSeed, int worker, Tally& tally) {
    // One folder per worker, because they all write the same file name.
    test::TempFolder folder;
    // Worker 1 takes rounds 1, 5, 9 and so on up to 997, so no round is run twice or left out.
    for (int round = worker; round < kRoundsPerFixture; round += kWorkers) {
        const uint32_t seed = fixtureSeed + static_cast<uint32_t>(round);
        const auto file = folder.Write("mutated.x", Mutate(original, seed));
        Judge(LoadMeshIsolated(file, std::chrono::seconds(5)), "seed " + std::to_string(seed), tally);
    }
}

struct MutatedFixture {
    const char* file;
    // Round numbers are added to this. The starts lie 0x10000 apart and a fixture uses 1000 seeds,
    // so no two fixtures share one.
    uint32_t seed;

    friend void PrintTo(const MutatedFixture& fixture, std::ostream* out) { *out << fixture.file; }
};

class MeshMutation : public ::testing::TestWithParam<MutatedFixture> {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_MESH_FIXTURES();
        test::UseBuiltMeshParser();
    }
};

TEST_P(MeshMutation, EveryRoundLoadsSoundDataOrFailsCleanly) {
    const std::string original = ReadFile(test::MeshFixturesDir() / GetParam().file);
    ASSERT_FALSE(original.empty());
    const uint32_t fixtureSeed = GetParam().seed;
    Tally tally;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker)
        workers.emplace_back(RunWorker, std::cref(original), fixtureSeed, worker, std::ref(tally));
    // The workers hold references to the local bytes and tally, so they must end before this
    // function does.
    for (auto& worker : workers) worker.join();

    EXPECT_EQ(tally.loaded + tally.failed, kRoundsPerFixture);
    if (!tally.faults.empty()) ADD_FAILURE() << tally.faults.size() << " faults, first: " << tally.faults.front();
    RecordProperty("loaded", tally.loaded.load());
    RecordProperty("failed", tally.failed.load());
}

INSTANTIATE_TEST_SUITE_P(CubeFixtures, MeshMutation,
                         ::testing::Values(MutatedFixture{"test_cube_text.x", 0x6f720000},
                                           MutatedFixture{"test_cube_binary.x", 0x6f730000},
                                           MutatedFixture{"test_cube_compressed.x", 0x6f740000}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             // Cuts at the dot, which gtest does not allow in a test name:
                             // test_cube_text.x becomes test_cube_text.
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace orvalis::viewer
