// Puts pages into KRGroupWidget and checks that the header follows the page's window title and
// which index changes are announced; also the framed combo-box, spin-box and time widgets.

#include "widgets/krdoublenamedcomboboxwidget.h"
#include "widgets/krgroupwidget.h"
#include "widgets/krnamedcomboboxwidget.h"
#include "widgets/krnamedspinboxwidget.h"
#include "widgets/krtimewidget.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include "testregistry.h"

#include <QtTest>

class TestKRGroupWidget : public QObject
{
    Q_OBJECT

private slots:
    void headerFollowsPageTitle();
    void currentIndexAnnouncedOnlyWhenNotZero();
    void itemsPropertyAppends();
    void doubleComboBoxItemsAndSelection();
    void namedSpinBoxProperties();
    void timeWidgetShowsDateTime_data();
    void timeWidgetShowsDateTime();
};

// A page's window title drives the header until setPageTitle overrides it. Only setPageTitle calls
// count as pageTitleChanged: after two calls and one window-title change the spy holds 2.
void TestKRGroupWidget::headerFollowsPageTitle()
{
    KRGroupWidget group;
    QVERIFY(group.pageTitle().isEmpty());
    QSignalSpy titleSpy(&group, &KRGroupWidget::pageTitleChanged);
    // Setting a title while there is no page is announced once but does not reach the header, as
    // the "Header" check after addPage shows.
    group.setPageTitle(QStringLiteral("Без страницы"));
    QCOMPARE(titleSpy.count(), 1);

    auto* page = new QWidget;
    group.addPage(page);
    // An untitled page leaves the header at its default text.
    QCOMPARE(group.titleLabel->text(), QStringLiteral("Header"));
    QCOMPARE(group.titleLabel->objectName(), QStringLiteral("title"));
    page->setWindowTitle(QStringLiteral("Реле нагрузки"));
    QCOMPARE(group.titleLabel->text(), QStringLiteral("Реле нагрузки"));
    group.setPageTitle(QStringLiteral("Лимиты"));
    QCOMPARE(group.titleLabel->text(), QStringLiteral("Лимиты"));
    QCOMPARE(group.pageTitle(), QStringLiteral("Лимиты"));
    QCOMPARE(titleSpy.count(), 2);
    QCOMPARE(group.count(), 1);
    // The size hint is a fixed 200×150, whatever pages are held.
    QCOMPARE(group.sizeHint(), QSize(200, 150));
}

// A request for index 0 is not announced. Index 3 is announced with its value even though the
// group holds no pages, and currentIndex() still reads 0 afterwards.
void TestKRGroupWidget::currentIndexAnnouncedOnlyWhenNotZero()
{
    KRGroupWidget group;
    QSignalSpy spy(&group, &KRGroupWidget::currentIndexChanged);
    group.setCurrentIndex(0);
    QCOMPARE(spy.count(), 0);
    group.setCurrentIndex(3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 3);
    QCOMPARE(group.currentIndex(), 0);
}

void TestKRGroupWidget::itemsPropertyAppends()
{
    KRNamedComboBoxWidget widget;
    QSignalSpy spy(&widget, &KRNamedComboBoxWidget::currentIndexChanged);
    // Two writes of "items" append, giving three items. Selecting "В" by text then lands on index
    // 2, and that index is what the signal carries.
    widget.setProperty("items", QStringList{"А", "Б"});
    widget.setProperty("items", QStringList{"В"});
    QCOMPARE(widget.items(), (QStringList{"А", "Б", "В"}));
    widget.setCurrentText(QStringLiteral("В"));
    QCOMPARE(widget.comboBox->currentIndex(), 2);
    QCOMPARE(spy.last().at(0).toInt(), 2);
    widget.setProperty("text", QStringLiteral("Режим"));
    QCOMPARE(widget.title(), QStringLiteral("Режим"));
}

void TestKRGroupWidget::doubleComboBoxItemsAndSelection()
{
    KRDoubleNamedComboBoxWidget widget;
    QSignalSpy bottomSpy(&widget, &KRDoubleNamedComboBoxWidget::bottomCurrentIndexChanged);
    // The bottom list grows from the property write and from addItemBottomComboBox, in that order,
    // so "w" ends up fourth.
    widget.setProperty("itemsTop", QStringList{"1", "2"});
    widget.setProperty("itemsBottom", QStringList{"x", "y", "z"});
    widget.addItemBottomComboBox(QStringLiteral("w"));
    QCOMPARE(widget.itemsTop(), (QStringList{"1", "2"}));
    QCOMPARE(widget.itemsBottom(), (QStringList{"x", "y", "z", "w"}));
    widget.currentBottomComboBoxText(QStringLiteral("z"));
    QCOMPARE(widget.bottomComboBox->currentIndex(), 2);
    QCOMPARE(bottomSpy.last().at(0).toInt(), 2);
    // Index 1 of the top box {"1","2"} is the item "2".
    widget.currentTopComboBoxIndex(1);
    QCOMPARE(widget.topComboBox->currentText(), QStringLiteral("2"));
}

void TestKRGroupWidget::namedSpinBoxProperties()
{
    KRNamedSpinBoxWidget widget;
    // The maximum is written before the value, so 300 is clamped against 255.
    widget.setProperty("maximum", 255);
    widget.setProperty("value", 300);
    QCOMPARE(widget.value(), 255);
    widget.setProperty("text", QStringLiteral("Период, с"));
    QCOMPARE(widget.label->text(), QStringLiteral("Период, с"));
    widget.setReadOnly(true);
    QVERIFY(widget.spinBox->isReadOnly());
    QCOMPARE(widget.spinBox->alignment() & Qt::AlignRight, Qt::AlignRight);
}

void TestKRGroupWidget::timeWidgetShowsDateTime_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("shown");
    // A valid moment is shown as dd.MM.yyyy hh:mm:ss with leading zeros; an invalid one is shown
    // as an empty string.
    QTest::newRow("valid") << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)) << QStringLiteral("05.03.2024 07:08:09");
    QTest::newRow("invalid") << QDateTime() << QString();
}

void TestKRGroupWidget::timeWidgetShowsDateTime()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, shown);
    KRTimeWidget widget;
    // The text is pre-filled so that the invalid row proves setDateTime clears the field instead
    // of leaving earlier text.
    widget.lineEdit->setText(QStringLiteral("old"));
    widget.setDateTime(dateTime);
    QCOMPARE(widget.lineEdit->text(), shown);
    QVERIFY(widget.lineEdit->isReadOnly());
    widget.setProperty("text", QStringLiteral("Время прибора"));
    QCOMPARE(widget.titleLabel->text(), QStringLiteral("Время прибора"));
}

KORVANE_TEST(TestKRGroupWidget)
#include "tst_krgroupwidget.moc"
