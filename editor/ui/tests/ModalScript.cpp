#include "ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

namespace orvalis::editor::testing {

namespace {
ModalScript* g_current = nullptr;

QString Describe(const QWidget* widget) {
    return QString("%1 \"%2\"").arg(widget->metaObject()->className(), widget->windowTitle());
}
} // namespace

ModalScript::ModalScript() : previous_(g_current) {
    g_current = this;
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalScript::poll);
    timer_.start();
}

ModalScript::~ModalScript() {
    if (g_current == this) g_current = previous_;
}

ModalScript& ModalScript::then(Step step, QString what) {
    steps_.push_back({std::move(step), std::move(what)});
    return *this;
}

ModalScript& ModalScript::answerBox(QMessageBox::StandardButton button) {
    return then(
        [this, button](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box) {
                closeUnexpected(widget, "where a message box was expected");
                return;
            }
            boxes_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            if (QAbstractButton* answer = box->button(button))
                answer->click();
            else
                closeUnexpected(box, "without the button to answer");
        },
        "a message box");
}

ModalScript& ModalScript::chooseFile(const QString& fileName) {
    return then(
        [this, fileName](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog) {
                closeUnexpected(widget, "where a file dialog was expected");
                return;
            }
            fileDialogs_ << dialog->windowTitle() + "|" + dialog->directory().absolutePath() + "|" +
                                dialog->nameFilters().join(";;");
            // Typed into the name box as a user would, so the dialog's own checks and suffix apply.
            auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (nameBox)
                nameBox->setText(fileName);
            else
                dialog->selectFile(fileName);
            static_cast<QDialog*>(dialog)->accept(); // runs the file dialog's own checks
        },
        "a file dialog for " + fileName);
}

ModalScript& ModalScript::cancelDialog() {
    return then(
        [](QWidget* widget) {
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->reject();
            else
                widget->close();
        },
        "a dialog to cancel");
}

bool ModalScript::waitUntilDone(std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (!finished() && !deadline.hasExpired()) QTest::qWait(10);
    return finished();
}

QString ModalScript::report() const {
    QStringList lines;
    if (!running_.empty()) lines << QString("%1 step(s) handed out and not returned").arg(running_.size());
    for (const Pending& pending : steps_) lines << "never reached: " + pending.what;
    for (const QString& widget : unexpected_) lines << "unexpected: " + widget;
    if (lines.isEmpty()) return "every step ran and nothing unexpected came up";
    return lines.join("; ");
}

bool ModalScript::isRunningOn(const QWidget* widget) const {
    return std::any_of(running_.begin(), running_.end(),
                       [widget](const QPointer<QWidget>& busy) { return busy.data() == widget; });
}

void ModalScript::closeUnexpected(QWidget* widget, const QString& why) {
    unexpected_ << Describe(widget) + " " + why;
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        dialog->reject();
    else
        widget->close();
}

void ModalScript::poll() {
    if (g_current != this) return;
    std::erase_if(running_, [](const QPointer<QWidget>& busy) { return busy.isNull(); });
    QWidget* modal = QApplication::activeModalWidget();
    // A widget whose step is still on the stack may show up here again for a moment, for example a
    // save dialog after its overwrite question closed and before the dialog accepts itself. It must
    // not take the next step: that step belongs to whatever opens next.
    if (!modal || isRunningOn(modal)) return;
    if (steps_.empty()) {
        closeUnexpected(modal, "after the last step");
        return;
    }
    Pending next = std::move(steps_.front());
    steps_.pop_front();
    running_.emplace_back(modal);
    // Run outside this timer's handler: a box the step opens must still be answered, and Qt does
    // not fire a timer again while its own handler is running.
    QPointer<QWidget> target = modal;
    QTimer::singleShot(0, this, [this, step = std::move(next.step), target] {
        if (target) step(target);
        const auto mine = std::find_if(running_.begin(), running_.end(),
                                       [&](const QPointer<QWidget>& busy) { return busy == target; });
        if (mine != running_.end())
            running_.erase(mine);
        else
            std::erase_if(running_, [](const QPointer<QWidget>& busy) { return busy.isNull(); });
    });
}

} // namespace orvalis::editor::testing
