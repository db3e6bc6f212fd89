#pragma once
// Answers the modal boxes and dialogs a command opens, in order, from a timer: the command under
// test runs its own nested event loop, so the answers have to arrive from inside it.
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QFileDialog;

namespace orvalis::editor::testing {

// What a message box showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

class ModalScript final : public QObject {
    Q_OBJECT
  public:
    using Step = std::function<void(QWidget*)>;

    ModalScript();
    ~ModalScript() override;

    // The next modal widget is handed to `step`, which must close it.
    ModalScript& then(Step step);
    // The next modal widget must be a message box; it is recorded and answered with `button`.
    ModalScript& answerBox(QMessageBox::StandardButton button);
    // The next modal widget must be a file dialog; `fileName` is typed into it and accepted.
    ModalScript& chooseFile(const QString& fileName);
    ModalScript& cancelDialog();

    bool finished() const { return steps_.empty(); }
    const std::vector<SeenBox>& boxes() const { return boxes_; }
    // File dialogs seen, as "title|folder|filters joined by ;;".
    const QStringList& fileDialogs() const { return fileDialogs_; }
    // Modal widgets that were not of the kind their step expected; they were rejected.
    int unexpected() const { return unexpected_; }

  private:
    void poll();

    QTimer timer_;
    std::deque<Step> steps_;
    QPointer<QWidget> handled_;
    std::vector<SeenBox> boxes_;
    QStringList fileDialogs_;
    int unexpected_ = 0;
};

// The child called `name`, or nullptr when there is none.
template <class T>
T* Named(QObject* root, const char* name) {
    return root->findChild<T*>(name);
}

} // namespace orvalis::editor::testing
