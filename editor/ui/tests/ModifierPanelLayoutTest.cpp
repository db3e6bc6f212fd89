// The modifier panel at the desktop's usual scales: no label runs into another control or out of
// the panel at any slider value, and the list keeps room for its entries.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QtTest>

#include "editor/ui/ModifierPanel.h"

using namespace orvalis::editor;

namespace {
// Text fits its label; every control lies inside the panel and apart from every other.
QString LayoutFault(const QWidget& panel) {
    const QRect inside(QPoint(0, 0), panel.size());
    const QList<QWidget*> controls = panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        const QString name =
            control->objectName().isEmpty() ? control->property("text").toString() : control->objectName();
        if (!inside.contains(control->geometry())) return name + " leaves the panel";
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            const QFontMetrics metrics(label->font());
            if (metrics.horizontalAdvance(label->text()) > label->width() || metrics.height() > label->height())
                return "\"" + label->text() + "\" does not fit its label";
        }
        for (const QWidget* other : controls)
            if (other != control && other->geometry().intersects(control->geometry()))
                return name + " overlaps " +
                       (other->objectName().isEmpty() ? other->property("text").toString() : other->objectName());
    }
    return {};
}
} // namespace

class ModifierPanelLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void labelsStayApartAtEveryValueAndScale_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("150 %") << 1.5;
    }

    void labelsStayApartAtEveryValueAndScale() {
        QFETCH(double, scale);
        const QFont original = QApplication::font();
        QFont scaled = original;
        scaled.setPointSizeF(original.pointSizeF() * scale);
        QApplication::setFont(scaled);
        {
            ModifierPanel panel;
            panel.setGeometry(512, 0, 201, 417);
            panel.show(); // as in the window, where the panel is laid out when it is shown
            for (QSlider* slider : panel.findChildren<QSlider*>())
                for (int value = slider->minimum(); value <= slider->maximum(); ++value) {
                    slider->setValue(value);
                    const QString fault = LayoutFault(panel);
                    QVERIFY2(fault.isEmpty(),
                             qPrintable(slider->objectName() + " at " + QString::number(value) + ": " + fault));
                }
            auto* list = panel.findChild<QListWidget*>("lstType");
            QVERIFY(list->height() >= 3 * list->sizeHintForRow(0));
        }
        QApplication::setFont(original);
    }
};

QTEST_MAIN(ModifierPanelLayoutTest)
#include "ModifierPanelLayoutTest.moc"
