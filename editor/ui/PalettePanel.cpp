/*
 * Shows the six palette pictures as clickable labels, each with a caption, and remembers the file
 * behind each one. A click passes through eventFilter to choosePicture, which asks for a file and
 * gives it to loadPicture. That method decodes the file first and only then replaces the slot's
 * path and image together, so a failed load changes neither. The slot number ties everything
 * together: it indexes the captions, images_ and files_ alike. A slot that has had no successful
 * load has an empty path in paletteFiles().
 */
#include "editor/ui/PalettePanel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <filesystem>

#include "editor/ui/Prompts.h"
#include "shared/pictures/PictureDecoding.h"

namespace orvalis::editor {

namespace {
constexpr int kImageLeft = 10;
constexpr int kImageWidth = 65;
constexpr int kImageHeight = 57;
constexpr int kFirstTop = 22;
constexpr int kSlotPitch = 65;
constexpr int kLabelLeft = kImageLeft + kImageWidth + 8;

// Indexed by slot: the first four are heights and the last two are gradients. The constructor's
// arrows rely on the heights coming first.
const char* const kSlotCaptions[kPaletteImages] = {
    "0 meters", "85 meters", "170 meters", "255 meters", "Gradient of 5 - 15 meters", "Gradient of 15+ meters",
};

// Every kind of picture the texture generator decodes.
const QStringList kPictureFilters = {"PNG (*.png)", "JPEG (*.jpg *.jpeg)", "Compuserve GIF (*.gif)",
                                     "Windows bitmap (*.bmp)", "TGA (*.tga)"};

// The bundled palette pictures live in palettes/; without that folder the dialog starts in the program folder.
QString PictureFolder(const std::filesystem::path& programFolder) {
    // The error_code overload makes a failed query return false instead of throwing, so an
    // unreadable folder also falls back to the program folder.
    std::error_code fault;
    const std::filesystem::path palettes = programFolder / "palettes";
    return QString::fromStdString(std::filesystem::is_directory(palettes, fault) ? palettes.string()
                                                                                 : programFolder.string());
}

// The blue arrow that runs down from one height's picture to the next.
class DownArrow final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // The line ends 6 pixels above the bottom and the head begins 8 above it, so they overlap
    // without a gap. At the 12 by 43 pixels used here, the line runs down to 37 and the head from
    // 35 to 43, spanning x 1 to 11.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor blue(0, 0, 255);
        const double middle = width() / 2.0;
        painter.setPen(QPen(blue, 2));
        painter.drawLine(QPointF(middle, 0), QPointF(middle, height() - 6));
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        const QPointF head[] = {
            {middle - 5, double(height() - 8)}, {middle + 5, double(height() - 8)}, {middle, double(height())}};
        painter.drawPolygon(head, 3);
    }
};
} // namespace

// Slots are stacked 65 pixels apart with pictures 57 high, starting at 22, so the second begins at
// 87 and the last at 347.
PalettePanel::PalettePanel(std::filesystem::path programFolder, QWidget* parent)
    : QGroupBox("Texture Editor", parent), programFolder_(std::move(programFolder)) {
    setObjectName("Frame4");
    for (int slot = 0; slot < kPaletteImages; ++slot) {
        const int top = kFirstTop + slot * kSlotPitch;
        auto* image = new QLabel(this);
        image->setObjectName(QString("imgPalette%1").arg(slot));
        image->setProperty("index", slot);
        image->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        image->setLineWidth(2);
        image->setScaledContents(true);
        image->setGeometry(kImageLeft, top, kImageWidth, kImageHeight);
        image->setCursor(Qt::PointingHandCursor);
        image->setToolTip("Click to choose a picture");
        // QLabel has no clicked signal, so the panel watches the mouse events of each label
        // itself.
        image->installEventFilter(this);
        images_[slot] = image;

        auto* caption = new QLabel(kSlotCaptions[slot], this);
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setGeometry(kLabelLeft, top, 201 - kLabelLeft - 6, 36);
        // Only slots 0 to 2 have another height below them. The arrow starts 20 pixels under the
        // slot's top and is 43 long, so the first runs from 42 to 85, just short of the next
        // picture at 87.
        if (slot < 3) {
            auto* arrow = new DownArrow(this);
            arrow->setGeometry(kLabelLeft + 4, top + 20, 12, kSlotPitch - 22);
        }
    }
}

bool PalettePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // The cast is valid only because the event type was checked first. Qt delivers the release
        // to the label that received the press, even when the pointer has since left it, and gives
        // the position relative to that label; hence the test against its rect().
        const auto* release = static_cast<QMouseEvent*>(event);
        for (int slot = 0; slot < kPaletteImages; ++slot) {
            // A click: released over the picture it was pressed on.
            if (watched != images_[slot] || release->button() != Qt::LeftButton ||
                !images_[slot]->rect().contains(release->position().toPoint()))
                continue;
            choosePicture(slot);
            // Returning true ends the handling of this release; other events go on to the base
            // class.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// An empty path means the dialog was cancelled, and the slot stays as it is.
void PalettePanel::choosePicture(int slot) {
    const QString path = AskForFile(
        window(), {"Load", PictureFolder(programFolder_), kPictureFilters, "png", FileDialogMode::OpenExisting});
    if (path.isEmpty()) return;
    loadPicture(slot, path);
}

// Returns true only when the slot has taken the new picture. A slot outside 0 to 5 is refused
// without a message, while a decoding failure is shown to the user.
bool PalettePanel::loadPicture(int slot, const QString& path) {
    if (slot < 0 || slot >= kPaletteImages) return false;
    // Read as the texture render reads it: a picture refused there is refused here, with the reason.
    const auto picture = LoadPicture(path.toStdString());
    if (!picture) {
        ShowNotice(window(),
                   "The picture could not be loaded, the palette keeps its previous picture.\n• " +
                       QString::fromStdString(picture.error().description),
                   kProgramTitle, QMessageBox::Critical);
        return false;
    }
    // The path is stored and the full-size image goes to the label, which scales it to 65 by 57
    // for display only.
    files_[slot] = path.toStdString();
    images_[slot]->setPixmap(QPixmap::fromImage(*picture));
    return true;
}

} // namespace orvalis::editor
