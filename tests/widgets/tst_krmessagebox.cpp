// Builds KRMessageBox of every kind offscreen and checks its title, picture, text and flags, and
// what a question box returns when its window is closed.

#include "widgets/krmessagebox.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include "testregistry.h"

#include <QtTest>

namespace {

// Flags every box is expected to carry. The tests compare them under a mask, so a box may add more
// flags.
const Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

class TestKRMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void fullConstructorText();
    void questionClosedByWindowIsNotYes();
    void embeddedTranslations();
    void staysAWindowWithoutFlags();
    void defaultFlags();
};

// With no title given, each icon kind gets its own default title and a 32×32 picture from the
// resources. A title that is given is kept. NoIcon and 17, a value that is no kind, get no title
// and no picture.
void TestKRMessageBox::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("picture");

    const QString images = QStringLiteral(":/resources/images/32x32/");
    QTest::newRow("no icon") << int(QMessageBox::NoIcon) << QString() << QString() << QString();
    QTest::newRow("information") << int(QMessageBox::Information) << QString() << QStringLiteral("Информация")
                                 << images + "InformationColorA.png";
    QTest::newRow("warning") << int(QMessageBox::Warning) << QString() << QStringLiteral("Предупреждение")
                             << images + "WarningColorA.png";
    QTest::newRow("error") << int(QMessageBox::Critical) << QString() << QStringLiteral("Ошибка")
                           << images + "ErrorColorA.png";
    QTest::newRow("question") << int(QMessageBox::Question) << QString() << QStringLiteral("Подтверждение")
                              << images + "ConfirmColorA.png";
    QTest::newRow("error with its own title") << int(QMessageBox::Critical) << QStringLiteral("Связь")
                                              << QStringLiteral("Связь") << images + "ErrorColorA.png";
    QTest::newRow("no icon with a title") << int(QMessageBox::NoIcon) << QStringLiteral("Итог")
                                          << QStringLiteral("Итог") << QString();
    QTest::newRow("value that is no kind") << 17 << QString() << QString() << QString();
}

void TestKRMessageBox::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, picture);

    KRMessageBox box(QMessageBox::Icon(kind), title, QStringLiteral("Текст"), QMessageBox::Ok, nullptr, dialogFlags);
    QCOMPARE(box.windowTitle(), expectedTitle);
    QCOMPARE(box.text(), QStringLiteral("Текст"));
    // Masked, so flags the box adds beyond dialogFlags do not fail the row.
    QCOMPARE(box.windowFlags() & dialogFlags, dialogFlags);
    QVERIFY(!box.windowIcon().isNull());
    // The window icon exists but its centre pixel is fully transparent, so the title bar shows no
    // visible icon.
    QCOMPARE(box.windowIcon().pixmap(14, 14).toImage().pixelColor(7, 7).alpha(), 0);

    const QPixmap shown = box.iconPixmap();
    if (picture.isEmpty()) {
        QVERIFY(shown.isNull());
    } else {
        // Checks that the resource exists first; otherwise a missing file would load as a null
        // image and the comparison would not mean anything.
        QVERIFY(QFile::exists(picture));
        QCOMPARE(shown.size(), QSize(32, 32));
        // Both sides are converted to one pixel format, so the images compare by pixels and not by
        // how they are stored.
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void TestKRMessageBox::fullConstructorText()
{
    // The constructor without text leaves the text empty until setText is called.
    KRMessageBox box(QMessageBox::Warning, QMessageBox::Ok, nullptr, dialogFlags);
    QVERIFY(box.text().isEmpty());
    box.setText(QStringLiteral("Нет измененных значений"));
    QCOMPARE(box.text(), QStringLiteral("Нет измененных значений"));
    QCOMPARE(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestKRMessageBox::questionClosedByWindowIsNotYes()
{
    KRMessageBox box(QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, nullptr, dialogFlags);
    box.setDefaultButton(QMessageBox::No);
    box.setText(QStringLiteral("Отключить реле?"));
    // The zero-delay timer fires once exec's event loop is running and closes the box. Closing the
    // window must not count as a Yes.
    QTimer::singleShot(0, &box, [&box] { box.close(); });
    QVERIFY(box.exec() != QMessageBox::Yes);
}

void TestKRMessageBox::embeddedTranslations()
{
    // Qt's Russian texts give the standard buttons their captions; the English file translates ours.
    QTranslator qtRussian;
    // Both translation files are read from embedded resources, so the test needs no files on disk.
    QVERIFY(qtRussian.load(QStringLiteral(":/i18n/qtbase_ru")));
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/i18n/korvane_en")));
    QVERIFY(QCoreApplication::installTranslator(&qtRussian));
    {
        KRMessageBox box(QMessageBox::Question, QMessageBox::Yes | QMessageBox::Cancel, nullptr, dialogFlags);
        // The Russian Qt translation captions the Cancel button, while the title is Russian
        // without any translator of ours.
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Подтверждение"));
    }
    // Qt searches translators in reverse order of installation, so the English file installed last
    // wins for our titles, turning Critical's title into "Error".
    QVERIFY(QCoreApplication::installTranslator(&english));
    {
        KRMessageBox box(QMessageBox::Critical, QMessageBox::Ok, nullptr, dialogFlags);
        QCOMPARE(box.windowTitle(), QStringLiteral("Error"));
    }
    // Both are removed so that later tests see untranslated texts.
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::removeTranslator(&qtRussian);
}

void TestKRMessageBox::staysAWindowWithoutFlags()
{
    QWidget parent;
    // Even with empty flags and a parent, the box stays a top-level window instead of becoming a
    // child widget, and it still gets its kind's default title.
    KRMessageBox box(QMessageBox::Information, QMessageBox::Ok, &parent, Qt::WindowFlags());
    QVERIFY(box.isWindow());
    QCOMPARE(box.windowTitle(), QStringLiteral("Информация"));
}

void TestKRMessageBox::defaultFlags()
{
    QWidget parent;
    // The defaulted flags argument carries dialogFlags and no minimize or maximize button.
    KRMessageBox box(QMessageBox::Warning, QMessageBox::Ok, &parent);
    QVERIFY(box.isWindow());
    QCOMPARE(box.windowFlags() & dialogFlags, dialogFlags);
    QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

KORVANE_TEST(TestKRMessageBox)
#include "tst_krmessagebox.moc"
