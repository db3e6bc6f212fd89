/*
 * Builds one label for each entry of kLines and lets a timer move them all upwards, recolouring
 * each by its height in the window. The constructor leaves the roll below the window and starts
 * the timer; ScrollStep then moves and restarts it, with PlaceLine keeping position and colour
 * together. A click ends the dialog whether it lands on the background or on a label.
 */
#include "viewer/setup/frmAbout.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "shared/Version.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::viewer {

namespace {

constexpr int kLineHeight = 14;
// Spacing of the first pass only, which leaves 2 pixels between labels 14 high; after a restart
// the labels touch.
constexpr int kFirstPassSpacing = 16;
constexpr int kTickMs = 10;

struct AboutLine {
    const char* text;
    bool bold;
};

// Line 2 is the version line, filled in at load.
const AboutLine kLines[frmAbout::kLineCount] = {
    {"Orvalis Explorer", true},
    {"", false}, // the credit line, from kCreditName
    {"", false},
    {"", false},
    {"Lead Programmer:", true},
    {"The Orvalis project", false},
    {"", false},
    {"Graphics:", true},
    {"The Orvalis project", false},
    {"", false},
    {"Additional thanks to:", true},
    {"Everyone on the project's discussion board", false},
    {"Visitors to my website", false},
    {"", false},
    {"To Contact me:", true},
    {"Please use the project's issue tracker", false},
    {"or its discussion board", false},
    {"", false},
    {"Orvalis is provided as it is,", false},
    {"without warranty of any kind.", false},
    {"", false},
    {"Thank you for your interest in my work", false},
    {"- Click To Close -", false},
};

// The clamp comes before the conversion because QColor accepts channels from 0 to 255 only, and
// lines outside the window can blend past those ends.
int Channel(float value) { return static_cast<int>(std::nearbyint(std::clamp(value, 0.0f, 255.0f))); }

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Timer1_(new QTimer(this)) {
    setObjectName("frmAbout");
    setWindowTitle("About Orvalis");
    setFixedSize(kInnerWidth, kInnerHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(background);
    // Centring uses rect(), so it has to follow setFixedSize.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());

    for (int k = 0; k < kLineCount; ++k) {
        auto* line = new QLabel(this);
        line->setObjectName("lblAbout");
        line->setProperty("Index", k);
        line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        line->setAttribute(Qt::WA_TranslucentBackground);
        line->setAutoFillBackground(false);
        QFont font("Verdana");
        font.setPointSize(9);
        font.setBold(kLines[k].bold);
        line->setFont(font);
        line->setText(kLines[k].text);
        line->setGeometry(0, kFirstPassSpacing * k, kInnerWidth, kLineHeight);
        // The labels span the full width, so most clicks reach a label before the dialog; the
        // filter lets eventFilter see them.
        line->installEventFilter(this);
        lblAbout_.push_back(line);
    }
    lblAbout_[1]->setText(QString("Designed by ") + kCreditName);

    // Load: the version, and the roll placed just below the window.
    lblAbout_[2]->setText(QString::fromStdString("Version: " + VersionText()));
    for (QLabel* line : lblAbout_) PlaceLine(line, line->y() + kInnerHeight);

    Timer1_->setObjectName("Timer1");
    Timer1_->setInterval(kTickMs);
    connect(Timer1_, &QTimer::timeout, this, &frmAbout::ScrollStep);
    Timer1_->start();
}

void frmAbout::Run() { exec(); }

QColor frmAbout::LineColour(int top) {
    const float half = kInnerHeight / 2.0f;
    // v is the distance from the middle line in half heights: 0 at top 84, 1 at 0 or 168, and 1.5
    // at 210, still below the window.
    const float v = clsMaths::GetDist2D(0.0f, static_cast<float>(top), 0.0f, half) / half;
    return QColor(Channel(clsMaths::BLEND(255.0f, 0.0f, v)), Channel(clsMaths::BLEND(0.0f, 128.0f, v)),
                  Channel(clsMaths::BLEND(0.0f, 255.0f, v)));
}

void frmAbout::PlaceLine(QLabel* line, int top) {
    line->setGeometry(0, top, kInnerWidth, kLineHeight);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, LineColour(top));
    line->setPalette(palette);
}

void frmAbout::ScrollStep() {
    for (QLabel* line : lblAbout_) {
        PlaceLine(line, line->y() - 1);
        // The last label is also the last one moved, so this first holds at -11, when the other
        // lines have finished their step. The restart sets positions only; the next tick recolours
        // the lines.
        if (lblAbout_.back()->y() < -10) {
            // The roll starts again below the window, now spaced by the lines' own height.
            for (int k = 0; k < kLineCount; ++k)
                lblAbout_[static_cast<size_t>(k)]->move(0, kInnerHeight + k * lblAbout_[0]->height());
        }
    }
}

void frmAbout::mousePressEvent(QMouseEvent* event) {
    (void)event;
    accept();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        accept();
        // Returning true ends the handling of this press, so it does not travel on to the label.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvalis::viewer
