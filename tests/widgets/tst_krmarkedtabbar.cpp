// Marks tabs of a KRMarkedTabBar shown offscreen and compares what it draws: a mark follows its tab,
// the marked caption is drawn otherwise within its own tab only, and no tab moves or is cut.
#include "widgets/krmarkedtabbar.h"

#include "testregistry.h"

#include <QImage>
#include <QStyleOptionTab>
#include <QtTest>

namespace {

// The captions the bar would draw: an elided one differs from its tab text.
class CaptionProbe : public KRMarkedTabBar
{
public:
    QString drawnText(int index) const
    {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        return option.text;
    }
};

QImage drawn(QWidget& widget)
{
    return widget.grab().toImage();
}

// Whether the two images differ at any pixel outside `rect`, and at any pixel inside it.
QPair<bool, bool> differences(const QImage& a, const QImage& b, const QRect& rect)
{
    QPair<bool, bool> found{false, false};
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            (rect.contains(x, y) ? found.second : found.first) = true;
        }
    }
    return found;
}

} // namespace

class tst_KRMarkedTabBar : public QObject
{
    Q_OBJECT

private slots:
    void marksFollowTheirTabs();
    void markedCaptionDrawnInPlace_data();
    void markedCaptionDrawnInPlace();
};

void tst_KRMarkedTabBar::marksFollowTheirTabs()
{
    KRMarkedTabBar bar;
    for (const char* caption : {"Активное расписание", "Пассивное расписание", "Особые дни"})
        bar.addTab(QString::fromUtf8(caption));
    bar.setMarked(1, true);
    bar.setMarked(7, true);
    QVERIFY(!bar.isMarked(0) && bar.isMarked(1) && !bar.isMarked(2) && !bar.isMarked(7));
    bar.insertTab(0, QStringLiteral("Новая"));
    QVERIFY(!bar.isMarked(1) && bar.isMarked(2));
    bar.removeTab(2);
    QVERIFY(!bar.isMarked(0) && !bar.isMarked(1) && !bar.isMarked(2));
    bar.setMarked(2, true);
    bar.setMarked(2, false);
    QVERIFY(!bar.isMarked(2));
}

void tst_KRMarkedTabBar::markedCaptionDrawnInPlace_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("a tab beside the current one") << 1;
    QTest::newRow("the current tab") << 0;
}

void tst_KRMarkedTabBar::markedCaptionDrawnInPlace()
{
    QFETCH(int, index);
    CaptionProbe bar;
    for (const char* caption : {"Активное расписание", "Пассивное расписание", "Особые дни"})
        bar.addTab(QString::fromUtf8(caption));
    bar.resize(bar.sizeHint());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QList<QRect> rects;
    for (int i = 0; i < bar.count(); ++i)
        rects << bar.tabRect(i);
    const QImage plain = drawn(bar);

    bar.setMarked(index, true);
    const QImage marked = drawn(bar);
    for (int i = 0; i < bar.count(); ++i) {
        QCOMPARE(bar.tabRect(i), rects.at(i));
        QCOMPARE(bar.drawnText(i), bar.tabText(i));
    }
    const QPair<bool, bool> changed = differences(plain, marked, rects.at(index));
    QVERIFY2(!changed.first, "drawn otherwise outside the marked tab");
    QVERIFY2(changed.second, "the marked caption is drawn as before");
    // The caption is drawn bold: the same tab with more ink.
    const auto ink = [&rects, index](const QImage& image) {
        int dark = 0;
        const QRect& rect = rects.at(index);
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
        return dark;
    };
    QVERIFY2(ink(marked) > ink(plain), qPrintable(QStringLiteral("%1 against %2").arg(ink(marked)).arg(ink(plain))));

    bar.setMarked(index, false);
    QCOMPARE(drawn(bar), plain);
}

KORVANE_TEST(tst_KRMarkedTabBar)
#include "tst_krmarkedtabbar.moc"
