#pragma once
// The editor host of the batch mode: no window. Message boxes are collected so the script runner
// can print them (or turn a failure's message into the script error); the progress bar is drawn
// on a terminal when there is one.
#include <cstdio>
#include <string>
#include <vector>

#include "editor/document/EditorHost.h"

namespace orvalis::editor {

struct HostMessage {
    std::string text;
    MessageIcon icon = MessageIcon::None;
};

class BatchHost final : public EditorHost {
  public:
    // `progressTerminal` receives the progress line; nullptr draws nothing.
    explicit BatchHost(std::FILE* progressTerminal);

    void setProgressWidth(float pixels) override;
    void setCaption(const std::string& caption) override;
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override;

    // The messages shown since the last call, oldest first.
    std::vector<HostMessage> takeMessages();
    // Removes and returns the newest message's text; `fallback` when none was shown.
    std::string takeLastMessageText(const std::string& fallback);
    // Wipes a progress line still on the terminal, so that other output starts on a clean line.
    void clearProgress();

  private:
    void drawProgress();

    std::FILE* terminal_;
    std::vector<HostMessage> messages_;
    std::string caption_;
    int filled_ = 0; // bar cells drawn, out of kBarCells
    bool visible_ = false;
};

} // namespace orvalis::editor
