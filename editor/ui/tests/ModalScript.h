#pragma once
// Answers the modal boxes and dialogs a command opens, in order, from a timer: the command under
// test runs its own nested event loop, so the answers have to arrive from inside it.
//
// It cannot leave a command hanging: a modal widget it has no step for is recorded as unexpected
// and closed, and waitUntilDone() gives up after its own limit with a description of what is left.
// Only the newest script alive answers, so scripts made one after another never share a box.
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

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

    // The next modal widget is handed to `step`, which must close it (or leave it open for the
    // step after, once the boxes it opened itself are answered).
    ModalScript& then(Step step, QString what = "a step of the test's own");
    // The next modal widget must be a message box; it is recorded and answered with `button`.
    ModalScript& answerBox(QMessageBox::StandardButton button);
    // The next modal widget must be a file dialog; `fileName` is typed into it and accepted.
    ModalScript& chooseFile(const QString& fileName);
    ModalScript& cancelDialog();

    // Every step has run to its end.
    bool finished() const { return steps_.empty() && running_.empty(); }
    // Lets events run until finished(), for at most `limit`; true when finished.
    bool waitUntilDone(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The steps not yet run and the unexpected widgets, for a failure message.
    QString report() const;

    const std::vector<SeenBox>& boxes() const { return boxes_; }
    // File dialogs seen, as "title|folder|filters joined by ;;".
    const QStringList& fileDialogs() const { return fileDialogs_; }
    // Modal widgets that had no step or were not of the kind their step expected; all were closed.
    int unexpected() const { return int(unexpected_.size()); }

  private:
    struct Pending {
        Step step;
        QString what;
    };

    void poll();
    bool isRunningOn(const QWidget* widget) const;
    void closeUnexpected(QWidget* widget, const QString& why);

    QTimer timer_;
    std::deque<Pending> steps_;
    // Widgets whose step has been handed out and has not returned yet; a box such a step opens
    // is answered meanwhile, but the widget itself gets no further step until its step returns.
    std::vector<QPointer<QWidget>> running_;
    std::vector<SeenBox> boxes_;
    QStringList fileDialogs_;
    QStringList unexpected_;
    ModalScript* previous_ = nullptr;
};

// The child called `name`, or nullptr when there is none.
template <class T> T* Named(QObject* root, const char* name) { return root->findChild<T*>(name); }

} // namespace orvalis::editor::testing

// In a Qt Test function: waits for the script and fails the test, saying why, when a step was
// not reached in time or a modal widget turned up that the script did not expect.
#define ORVALIS_WAIT_FOR_SCRIPT(script)                                                                                \
    do {                                                                                                               \
        const bool scriptDone = (script).waitUntilDone();                                                              \
        QVERIFY2(scriptDone && (script).unexpected() == 0, qPrintable((script).report()));                             \
    } while (false)
