// The editor's memory over many openings of the 3D view: what one view takes is given back when
// it closes, so twenty open and close cycles end where the first close did.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/ui/EditorWindow.h"
#include "editor/view3d/View3D.h"
#include "editor/view3d/View3DWindow.h"
#include "editor/view3d/tests/WaitUntil.h"
#include "shared/testing/ProcessMemory.h"

namespace orvalis::editor {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kMostGrowthMiB = 30.0;

// The highest resident size the process has had, as getrusage reports it.
double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0 / kMiB; // ru_maxrss is in kB
}
double ResidentMiB() { return static_cast<double>(orvalis::testing::ProcessStatusBytes("VmRSS")) / kMiB; }

TEST(View3DMemoryTest, TwentyOpenAndCloseCyclesStayWithin30MiBOfTheFirstClose) {
    QTemporaryDir folder;
    EditorWindow editor(folder.path().toStdString());
    LandscapeDocument& doc = editor.document();
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            WriteHeight(doc, x, y, static_cast<float>(137.5 + 117.5 * std::sin(x * 0.031) * std::cos(y * 0.027)));
    editor.show();
    View3D& view3d = editor.view3d();
    auto cycle = [&] {
        view3d.open();
        ASSERT_TRUE(view3d.isOpen());
        View3DWindow& view = *view3d.window();
        ASSERT_TRUE(WaitUntil([&] { return view.engineReady() || view.engineFailed(); }));
        ASSERT_TRUE(view.engineReady());
        ASSERT_TRUE(WaitUntil([&] { return view3d.idle() && view.installedBuild() != 0; }));
        for (int frame = 0; frame < 3; ++frame) ASSERT_FALSE(view.renderFrame().isNull());
        view.close();
        ASSERT_TRUE(WaitUntil([&] { return !view3d.isOpen(); }));
        QCoreApplication::processEvents(); // the window's deferred deletions
    };
    cycle();
    const double residentAfterFirst = ResidentMiB(), peakAfterFirst = PeakResidentMiB();
    for (int n = 2; n <= 20; ++n) cycle();
    const double resident = ResidentMiB(), peak = PeakResidentMiB();
    std::printf("resident after the first close %.1f MiB, after 20 cycles %.1f MiB; peak %.1f then %.1f MiB\n",
                residentAfterFirst, resident, peakAfterFirst, peak);
    EXPECT_LE(resident - residentAfterFirst, kMostGrowthMiB);
    EXPECT_LE(peak - peakAfterFirst, kMostGrowthMiB);
}

} // namespace
} // namespace orvalis::editor
