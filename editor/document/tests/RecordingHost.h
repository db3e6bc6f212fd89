/*
 * Stores or counts the host calls an operation makes, so that a test can run it and inspect them
 * afterwards. Nothing is reset between operations, so a host used twice holds the calls of both.
 * Each kind of call is kept separately, so the order between different kinds is lost.
 */
#pragma once
// An editor host that remembers what an operation showed.
#include <string>
#include <vector>

#include "editor/document/EditorHost.h"

namespace orvalis::editor::testing {

struct ShownMessage {
    std::string text;
    std::string title;
    MessageIcon icon;
};

class RecordingHost final : public EditorHost {
  public:
    void setProgressWidth(float pixels) override { progress.push_back(pixels); }
    void processEvents() override { ++eventPasses; }
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
        messages.push_back({text, title, icon});
    }
    // Keeps just the latest list; the counter tells how often it was replaced.
    void setObjectListLines(const std::vector<std::string>& lines) override {
        objectLines = lines;
        ++objectListRefreshes;
    }
    void presentPreview(const PreviewImage&) override { ++previews; }

    std::vector<float> progress;
    int eventPasses = 0;
    std::vector<ShownMessage> messages;
    std::vector<std::string> objectLines;
    int objectListRefreshes = 0;
    int previews = 0;
};

} // namespace orvalis::editor::testing
