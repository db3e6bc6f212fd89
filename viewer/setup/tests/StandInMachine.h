/*
 * Answers the probe's hardware queries from a list of adapters in memory, so a test decides what
 * is found. Each query first counts itself, then looks up its adapter and returns the stored value
 * or a device error. The count lets a test tell a window that probed from one that relied on its
 * store.
 */
#pragma once
// A machine the probe can be pointed at: adapters with their descriptions, capabilities and
// modes, answering as the real provider does for adapters that do not exist.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "viewer/render/DeviceResult.h"
#include "viewer/setup/HardwareProbe.h"

namespace orvalis::viewer::testing {

// By default an adapter has its capabilities but no modes and no multisampling. An empty
// description makes only the description query fail; the adapter's other queries still answer.
struct StandInAdapter {
    std::optional<std::string> description = std::string("Stand-in adapter");
    AdapterCapabilities caps{DeviceCapBits::HwTransformAndLight, RasterCapBits::FogRange, Caps2Bits::CanRenderWindowed};
    std::vector<AdapterMode> modes;
    int32_t desktopFormat = 22;
    std::set<int32_t> multisampleFormats;
};

class StandInMachine final : public HardwareProvider {
  public:
    std::vector<StandInAdapter> adapters;
    std::optional<int32_t> reportedCount; // the adapter count, when it differs from the list
    bool broken = false;                  // every query fails, as without any GL
    int queries = 0;

    Result<int32_t> AdapterCount() override {
        ++queries;
        if (broken) return DeviceError(DeviceResult::NotAvailable);
        // With reportedCount 2 and one adapter in the list, index 1 is announced but Find returns
        // null for it.
        return reportedCount.value_or(static_cast<int32_t>(adapters.size()));
    }
    Result<std::string> AdapterDescription(int32_t adapter) override {
        ++queries;
        const StandInAdapter* a = Find(adapter);
        if (!a || !a->description) return DeviceError(DeviceResult::InvalidCall);
        return *a->description;
    }
    Result<AdapterCapabilities> DeviceCaps(int32_t adapter) override {
        ++queries;
        const StandInAdapter* a = Find(adapter);
        if (!a) return DeviceError(DeviceResult::InvalidCall);
        return a->caps;
    }
    Result<std::vector<AdapterMode>> DisplayModes(int32_t adapter) override {
        ++queries;
        // This test is needed besides the one in Find: a null adapter gives an empty list here, so
        // a broken machine would otherwise look like one without modes.
        if (broken) return DeviceError(DeviceResult::NotAvailable);
        const StandInAdapter* a = Find(adapter);
        return a ? a->modes : std::vector<AdapterMode>{};
    }
    Result<int32_t> DesktopFormat(int32_t adapter) override {
        ++queries;
        const StandInAdapter* a = Find(adapter);
        if (!a) return DeviceError(DeviceResult::InvalidCall);
        return a->desktopFormat;
    }
    Result<void> CheckMultiSample(int32_t adapter, int32_t format, bool windowed, int32_t samples) override {
        ++queries;
        const StandInAdapter* a = Find(adapter);
        // Multisampling is granted only for full-screen, two samples and a listed format.
        if (!a || windowed || samples != 2 || !a->multisampleFormats.count(format))
            return DeviceError(DeviceResult::NotAvailable);
        return {};
    }

  private:
    // The sign is tested before the cast, as -1 would turn into a huge size_t. The pointer leads
    // into the vector and holds only until adapters is changed.
    const StandInAdapter* Find(int32_t adapter) const {
        if (broken || adapter < 0 || static_cast<size_t>(adapter) >= adapters.size()) return nullptr;
        return &adapters[static_cast<size_t>(adapter)];
    }
};

// Keeps every percentage it is given.
class RecordedProgress final : public ProbeProgress {
  public:
    std::vector<float> percents;
    void UpdateProgress(float percent) override { percents.push_back(percent); }
};

} // namespace orvalis::viewer::testing
