// Every text of every settings page shows whole: the sizes the pages were drawn with fit one font,
// and in another (or in the bold of a changed value) a label or check box must not be cut.
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "settingspages/krdatetimewidget.h"
#include "settingspages/krdeviceparameterswidget.h"
#include "settingspages/krdiagnosiswidget.h"
#include "settingspages/krdisplaysettingswidget.h"
#include "settingspages/krloadcontrolwidget.h"
#include "settingspages/krpushsetupwidget.h"
#include "settingspages/krressetswidget.h"
#include "settingspages/krsecuritywidget.h"
#include "settingspages/krservicefunctionswidget.h"
#include "settingspages/krsettingspage.h"
#include "widgets/krgroupwidget.h"

#include "testregistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using PageMaker = std::function<QWidget*()>;

// Texts cut at the right, as "object: text (needs n, has m)", with every label and check box in the
// bold of a changed value, the widest they get; and fields that stick out of their box.
QStringList cutTexts(QWidget* page)
{
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if ((qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget))
            && widget->objectName() != QLatin1String("title"))
            KRSettingsPage::markChanged(widget, true);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList cut;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page))
            continue;
        // A field or framed box pushed out of the box that holds it.
        QWidget* box = widget->parentWidget();
        bool inner = false;
        for (QWidget* up = box; up && up != page; up = up->parentWidget())
            inner = inner || qobject_cast<QAbstractItemView*>(up) || qobject_cast<QAbstractSpinBox*>(up)
                    || qobject_cast<QComboBox*>(up);
        const bool field = qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QLineEdit*>(widget)
                           || qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractButton*>(widget)
                           || (qobject_cast<QFrame*>(widget) && !qobject_cast<QLabel*>(widget));
        if (field && !inner && box != page && widget->geometry().right() > box->rect().right())
            cut << QStringLiteral("%1 reaches %2 in %3, %4 wide")
                       .arg(widget->objectName())
                       .arg(widget->geometry().right())
                       .arg(box->objectName())
                       .arg(box->width());
        int needed = 0;
        int has = 0;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->wordWrap() || label->text().contains('\n'))
                continue;
            text = label->text();
            needed = label->fontMetrics().horizontalAdvance(text) + 2 * label->margin();
            has = label->contentsRect().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
            needed = button->sizeHint().width();
            has = button->width();
        }
        if (!text.isEmpty() && needed > has)
            cut << QStringLiteral("%1: %2 (needs %3, has %4)").arg(widget->objectName(), text).arg(needed).arg(has);
    }
    return cut;
}

}  // namespace

Q_DECLARE_METATYPE(PageMaker)

class tst_SettingsPageTexts : public QObject
{
    Q_OBJECT

private slots:
    void wholeTexts_data();
    void wholeTexts();
    void plainUntilChanged_data() { wholeTexts_data(); }
    void plainUntilChanged();
};

void tst_SettingsPageTexts::wholeTexts_data()
{
    QTest::addColumn<PageMaker>("make");
    QTest::newRow("date and time") << PageMaker([] { return new KRDateTimeWidget(); });
    QTest::newRow("network limits") << PageMaker([] { return new KRControlElectricParametersWidget(48); });
    QTest::newRow("device parameters") << PageMaker([] {
        auto* page = new KRDeviceParametersWidget(48);
        page->frameLoadIndicatorMode->show();
        return page;
    });
    QTest::newRow("diagnosis") << PageMaker([] { return new KRDiagnosisWidget(); });
    QTest::newRow("load control") << PageMaker([] { return new KRLoadControlWidget(48); });
    QTest::newRow("load control, three phase") << PageMaker([] { return new KRLoadControl3PhaseWidget(48); });
    QTest::newRow("security") << PageMaker([] { return new KRSecurityWidget(); });
    QTest::newRow("service functions") << PageMaker([] { return new KRServiceFunctionsWidget(); });
    QTest::newRow("display") << PageMaker([] { return new KRDisplaySettingsWidget(48); });
    QTest::newRow("push setup") << PageMaker([] { return new KRPushSetupWidget(48); });
    QTest::newRow("resets") << PageMaker([] { return new KRRessetsWidget(); });
    QTest::newRow("resets, reduced") << PageMaker([] { return new KRRessets3PhaseWidget(); });
}

void tst_SettingsPageTexts::wholeTexts()
{
    QFETCH(PageMaker, make);
    std::unique_ptr<QWidget> page(make());
    // Small, so that every box is laid out at its least size (the page scrolls).
    page->resize(300, 300);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    const QStringList cut = cutTexts(page.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

// The widening above measures the bold of a changed value; what nobody changed must not stay bold,
// also under the program's style sheet, which sets the fonts only when a page is first shown.
void tst_SettingsPageTexts::plainUntilChanged()
{
    QFETCH(PageMaker, make);
    qApp->setStyleSheet(QStringLiteral("*{font-family: Helvetica;font-size: 11px;}"));
    std::unique_ptr<QWidget> page(make());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QStringList bold;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if ((qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget))
            && widget->objectName() != QLatin1String("title") && widget->font().weight() >= QFont::DemiBold)
            bold << widget->objectName();
    }
    page.reset();
    qApp->setStyleSheet(QString());
    QVERIFY2(bold.isEmpty(), qPrintable(bold.join(", ")));
}

KORVANE_TEST(tst_SettingsPageTexts)
#include "tst_settingspagetexts.moc"
