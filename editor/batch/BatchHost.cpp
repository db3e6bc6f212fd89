/*
 * Serves a batch run in place of a window: messages queue up until they are taken, and progress is
 * one terminal line. That line is repainted whole from the filled cell count and the caption,
 * while visible_ tells whether it is on the terminal now.
 */
#include "editor/batch/BatchHost.h"

#include <algorithm>
#include <cmath>

namespace orvalis::editor {

namespace {
constexpr int kBarCells = 40;
constexpr float kBarPixels = 500.0f;
} // namespace

BatchHost::BatchHost(std::FILE* progressTerminal) : terminal_(progressTerminal) {}

void BatchHost::setProgressWidth(float pixels) {
    if (!terminal_) return;
    // Written as a negation so that NaN clears the bar too.
    if (!(pixels > 0.0f)) {
        clearProgress();
        return;
    }
    const float share = std::min(pixels, kBarPixels) / kBarPixels;
    // 130 pixels are a share of 0.26, or 10.4 cells, drawn as 10 cells and 25%.
    const int filled = static_cast<int>(std::floor(share * kBarCells));
    // Redraw only when the bar visibly changes: the document reports every column.
    if (visible_ && filled == filled_) return;
    filled_ = filled;
    drawProgress();
}

// Without a visible bar the caption is just kept for the next drawing.
void BatchHost::setCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (visible_) drawProgress();
}

void BatchHost::showMessage(const std::string& text, const std::string& title, MessageIcon icon) {
    (void)title;
    messages_.push_back({text, icon});
}

std::vector<HostMessage> BatchHost::takeMessages() {
    std::vector<HostMessage> taken;
    taken.swap(messages_);
    return taken;
}

std::string BatchHost::takeLastMessageText(const std::string& fallback) {
    if (messages_.empty()) return fallback;
    std::string text = std::move(messages_.back().text);
    messages_.pop_back();
    return text;
}

void BatchHost::clearProgress() {
    if (!terminal_ || !visible_) return;
    std::fputs("\r\x1b[K", terminal_);
    std::fflush(terminal_);
    visible_ = false;
}

// Needs a terminal: setProgressWidth returns early without one, and visible_ becomes true only
// here.
void BatchHost::drawProgress() {
    std::string bar(static_cast<size_t>(filled_), '#');
    bar.resize(kBarCells, '.');
    std::fprintf(terminal_, "\r\x1b[K[%s] %3d%%", bar.c_str(), filled_ * 100 / kBarCells);
    if (!caption_.empty()) std::fprintf(terminal_, "  %s", caption_.c_str());
    std::fflush(terminal_);
    visible_ = true;
}

} // namespace orvalis::editor
