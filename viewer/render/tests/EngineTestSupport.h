/*
 * Gives a test class an engine that draws offscreen, with its log and textures in a temporary
 * program folder. SetUp writes the textures, makes the log and the maths tables, and then builds
 * the engine from them. The graphics device is left for the test to initialise.
 */
#pragma once
// An engine on an offscreen 640 × 480 target in a temporary program folder with the fixed textures.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChangeOptions.h"
#include "GlTestSupport.h"
#include "shared/testing/TempFolder.h"
#include "viewer/render/FixedTextureArt.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::viewer::testing {

// Device set-up only (world suites set their own loading sequence) on an offscreen target, with no
// event processing.
inline EngineSetup DeviceOnlySetup(QSize size = QSize(640, 480)) {
    EngineSetup setup{RenderTarget{nullptr, size}};
    setup.hooks.ProcessEventsHook = nullptr;
    setup.hooks.WorldLoadingSequence = nullptr;
    return setup;
}

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_TRUE(WriteFixedTextures(folder_.path() / "tex"));
        state_.Debug = std::make_shared<clsDebug>(folder_.path());
        auto maths = std::make_shared<clsMaths>();
        maths->GenerateUnitCircle();
        maths->GenerateSINCOSlookupTable();
        state_.Maths = maths;
        engine_ = std::make_unique<clsGraphics>(state_, folder_.path(), DeviceOnlySetup());
        engine_->SetOptions(EngineOptions::Windowed(50));
    }

    std::vector<std::string> LogFileLines() const { return orvalis::testing::ReadLines(folder_.path() / "Log.txt"); }

    int KilobytesOf(const char* texName) const {
        const auto size = std::filesystem::file_size(folder_.path() / "tex" / texName);
        // Rounds to the nearest kilobyte, with a half going to the even number: 2560 bytes are 2.5
        // and give 2.
        return static_cast<int>(std::nearbyint(static_cast<double>(size) / 1024.0));
    }

    QImage Presented() { return engine_->D3DDevice->ReadPresentedImage(); }

    // Members are destroyed in reverse order, so the engine goes before the state, and both before
    // the folder they work in.
    TempFolder folder_;
    ViewerState state_;
    std::unique_ptr<clsGraphics> engine_;
};

} // namespace orvalis::viewer::testing
