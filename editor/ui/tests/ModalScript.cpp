#include "ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

namespace orvalis::editor::testing {

ModalScript::ModalScript() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalScript::poll);
    timer_.start();
}

ModalScript::~ModalScript() = default;

ModalScript& ModalScript::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::answerBox(QMessageBox::StandardButton button) {
    return then([this, button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box) {
            ++unexpected_;
            if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
            return;
        }
        boxes_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
        if (QAbstractButton* answer = box->button(button)) answer->click();
        else box->reject();
    });
}

ModalScript& ModalScript::chooseFile(const QString& fileName) {
    return then([this, fileName](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog) {
            ++unexpected_;
            if (auto* other = qobject_cast<QDialog*>(widget)) other->reject();
            return;
        }
        fileDialogs_ << dialog->windowTitle() + "|" + dialog->directory().absolutePath() + "|" +
                            dialog->nameFilters().join(";;");
        // Typed into the name box as a user would, so the dialog's own checks and suffix apply.
        auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (nameBox) nameBox->setText(fileName);
        else dialog->selectFile(fileName);
        static_cast<QDialog*>(dialog)->accept(); // runs the file dialog's own checks
    });
}

ModalScript& ModalScript::cancelDialog() {
    return then([](QWidget* widget) {
        if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
    });
}

void ModalScript::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A finished script leaves later boxes to the scripts that follow it.
    if (!modal || modal == handled_.data() || steps_.empty()) return;
    handled_ = modal;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // Run outside this timer's handler: a box the step opens must still be answered, and Qt does
    // not fire a timer again while its own handler is running.
    QPointer<QWidget> target = modal;
    QTimer::singleShot(0, this, [step = std::move(step), target] {
        if (target) step(target);
    });
}

} // namespace orvalis::editor::testing
