// Objects, random spread, world settings and info through the real executable.
#include <gtest/gtest.h>

#include <bit>

#include "BatchRun.h"

namespace orvalis::editor {
namespace {

using testing::BatchWorkspace;

// Checks the batch commands for objects, world settings and spread by running whole scripts and
// looking at the exit status and the text printed. Each test makes its own workspace, so no object
// or setting carries over. The info command makes the state visible: scripts that should succeed
// end with it, and its totals show what the earlier lines did.
TEST(BatchObjectScript, ObjectsKeepTheirNumbersAcrossDeletes) {
    BatchWorkspace ws;
    // Number 2 is not handed out again after the delete, so the next object is 4. Objects 1, 3 and
    // 4 remain, but 4 has no mesh, so info counts 2.
    const auto run = ws.run("object-add mesh=a.x\nobject-add mesh=b.x x=12.25 y=400 scale=0.6\n"
                            "object-add mesh=c.x\nobject-delete 2\nobject-add\ninfo\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Object: 1\nObject: 2\nObject: 3\nObject: 4\n"
                       "max height: 0\nobjects: 2\nwater level: 0\nwater roughness: 0\n");
}

TEST(BatchObjectScript, DeletingTwiceFailsOnTheSecondLine) {
    BatchWorkspace ws;
    const auto run = ws.run("object-add mesh=a.x\nobject-delete 1\nobject-delete 1\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "line 3: object-delete: object 1 is not in use\n");
}

TEST(BatchObjectScript, WorldChangesOnlyTheNamedFields) {
    BatchWorkspace ws;
    // Roughness is given in tenths: 25 reads back as 2.5 and 3 as 0.3. The third sky name is left
    // empty on purpose.
    const auto run = ws.run("world fog=1,2,3 water=4,5,6,7 level=12 roughness=25 sky=a.jpg,b.jpg,,d.tga\ninfo\n"
                            "world level=3\ninfo\nworld roughness=3\ninfo\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "max height: 0\nobjects: 0\nwater level: 12\nwater roughness: 2.5\n"
                       "max height: 0\nobjects: 0\nwater level: 3\nwater roughness: 2.5\n"
                       "max height: 0\nobjects: 0\nwater level: 3\nwater roughness: 0.3\n");
}

TEST(BatchObjectScript, SpreadPlacesEveryObjectItCan) {
    BatchWorkspace ws;
    std::string ramp;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            // The file holds raw 32-bit floats, low byte first, rising along x from 0 to 249.5.
            const uint32_t word = std::bit_cast<uint32_t>(0.5f * float(x));
            for (int i = 0; i < 4; ++i) ramp += static_cast<char>((word >> (8 * i)) & 0xFF);
        }
    testing::WriteBytes(ws / "ramp.r32", ramp);
    const auto run =
        ws.run("seed 5\nimport-heights ramp.r32\nworld level=10\n"
               "spread n=40 upper=100 lower=30 mesh=tree.x\nspread n=2 upper=250 lower=0 sealevel=no mesh=rock.x\n"
               "info\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The spread redraws, so heights are normalised: the ramp now ends at 255.
    EXPECT_EQ(run.out, "max height: 255\nobjects: 42\nwater level: 10\nwater roughness: 0\n");
}

TEST(BatchObjectScript, InfoCountsOnlyPlacedObjects) {
    BatchWorkspace ws;
    const auto run = ws.run("object-add\nobject-add mesh=rock.x\nobject-add mesh=\"big rock.x\"\ninfo\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("objects: 2\n"), std::string::npos) << run.out;
}

} // namespace
} // namespace orvalis::editor
