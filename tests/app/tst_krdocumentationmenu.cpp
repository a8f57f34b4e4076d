// Builds KRDocumentationMenu in a temporary working directory from PDF files and a settings list,
// and records what it hands to the desktop through URL handlers instead of a real viewer.

#include "app/krdocumentationmenu.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include "testregistry.h"

#include <QtTest>

// Receives, through the QDesktopServices URL handlers registered in initTestCase, every URL the
// menu asks the desktop to open, so a test can count and compare them and no viewer or browser
// starts.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // URLs in the order they arrived; init() clears the list, so each test function counts only
    // its own openings.
    QList<QUrl> opened;

public slots:
    // Called by name: initTestCase passes the string "open" to setUrlHandler, so renaming this
    // slot breaks the tests without a compile error.
    void open(const QUrl& url) { opened.append(url); }
};

class TestKRDocumentationMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void emptyMenuDisabledAndFolderCreated();
    void foundAndListedDocuments();
    void listIgnoredWhenNotUsed();
    void documentUrl_data();
    void documentUrl();
    void openingHandsOnlySafeEntries_data();
    void openingHandsOnlySafeEntries();
    void ownsItsActions();
    void unopenedDocumentReported();

private:
    // A failing QVERIFY here returns only from this helper, not from the calling test, which then
    // goes on and fails on its own checks.
    void touch(const QString& path);

    // A new temporary folder for each test function, made in init() and deleted in cleanup(), so
    // files from one test never show up in another test's Documents folder.
    QTemporaryDir* dir = nullptr;
    QString previousDir;
    UrlRecorder recorder;
    // Refused schemes get a handler too, so an entry that should be refused but still reached the
    // desktop would be recorded and break the expected count.
    const QStringList schemes = {"http", "https", "file", "ftp", "smb", "javascript", "mailto", "notes"};
};

void TestKRDocumentationMenu::initTestCase()
{
    // Registered once for the whole run; unopenedDocumentReported removes the "file" handler for a
    // single call and then registers it again.
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
}

void TestKRDocumentationMenu::cleanupTestCase()
{
    // Unregistered at the end so that no handler still points at this object's recorder.
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestKRDocumentationMenu::init()
{
    previousDir = QDir::currentPath();
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    // The menu works with relative paths, such as its Documents folder and list entries like
    // "local.pdf", and these resolve against this temporary folder.
    QVERIFY(QDir::setCurrent(dir->path()));
    recorder.opened.clear();
}

void TestKRDocumentationMenu::cleanup()
{
    // The old working folder is restored before the temporary one is deleted, so the process never
    // sits in a removed folder.
    QDir::setCurrent(previousDir);
    delete dir;
    dir = nullptr;
}

void TestKRDocumentationMenu::touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only a PDF header is written; the file is closed when QFile goes out of scope at the end of
    // the helper.
    file.write("%PDF-1.4\n");
}

void TestKRDocumentationMenu::emptyMenuDisabledAndFolderCreated()
{
    // UseListDocuments keeps its default here, and the list entry is expected not to appear.
    AppSettings settings;
    settings.documentsParams.ListDocuments.append({QStringLiteral("Сайт"), QStringLiteral("https://example.org/")});
    KRDocumentationMenu menu(settings, nullptr);
    QCOMPARE(menu.title(), QStringLiteral("Документация"));
    // Building the menu creates the Documents folder when it is missing.
    QVERIFY(QDir(QStringLiteral("Documents")).exists());
    QVERIFY(menu.actions().isEmpty());
    QVERIFY(!menu.isEnabled());
}

void TestKRDocumentationMenu::foundAndListedDocuments()
{
    // A folder named like a PDF and a .txt file must not be listed. Manual.PDF checks that the
    // extension matches in any case, and a.b.pdf checks that only the last extension is cut from
    // the caption.
    QVERIFY(QDir().mkpath(QStringLiteral("Documents/folder.pdf")));
    touch(QStringLiteral("Documents/Manual.PDF"));
    touch(QStringLiteral("Documents/a.b.pdf"));
    touch(QStringLiteral("Documents/notes.txt"));
    // This file is outside Documents, so it appears only through the list entry "local.pdf", which
    // resolves against the working folder.
    touch(QStringLiteral("local.pdf"));

    AppSettings settings;
    settings.documentsParams.UseListDocuments = true;
    settings.documentsParams.ListDocuments = {
        {QStringLiteral("Сайт"), QStringLiteral("https://example.org/manual.pdf")},
        {QStringLiteral("Локальный"), QStringLiteral("local.pdf")},
        {QStringLiteral("Пропавший"), QStringLiteral("missing.pdf")},
        {QStringLiteral("Скрипт"), QStringLiteral("javascript:alert(1)")},
    };
    KRDocumentationMenu menu(settings, nullptr);
    QVERIFY(menu.isEnabled());

    QStringList names;
    QList<bool> enabled;
    for (QAction* action : menu.actions()) {
        names.append(action->text());
        enabled.append(action->isEnabled());
    }
    // Found files come first, then list entries in list order; an entry whose location is missing
    // or refused still gets an action, but a disabled one.
    QCOMPARE(names, (QStringList{"Manual", "a.b", "Сайт", "Локальный", "Пропавший", "Скрипт"}));
    QCOMPARE(enabled, (QList<bool>{true, true, true, true, false, false}));
    // Compared as absolute paths, so the stored data may be either relative or absolute.
    QCOMPARE(QFileInfo(menu.actions().at(0)->data().toString()).absoluteFilePath(),
             QDir::current().absoluteFilePath(QStringLiteral("Documents/Manual.PDF")));
    QCOMPARE(menu.actions().at(2)->data().toString(), QStringLiteral("https://example.org/manual.pdf"));

    // Triggering an enabled action opens it: the found file reaches the handler as a file URL, and
    // the link arrives unchanged.
    menu.actions().at(0)->trigger();
    menu.actions().at(2)->trigger();
    QCOMPARE(recorder.opened.size(), 2);
    QCOMPARE(recorder.opened.at(0), QUrl::fromLocalFile(QDir::current().absoluteFilePath("Documents/Manual.PDF")));
    QCOMPARE(recorder.opened.at(1), QUrl(QStringLiteral("https://example.org/manual.pdf")));
}

void TestKRDocumentationMenu::listIgnoredWhenNotUsed()
{
    AppSettings settings;
    settings.documentsParams.UseListDocuments = false;
    settings.documentsParams.ListDocuments = {{QStringLiteral("Сайт"), QStringLiteral("https://example.org/")}};
    KRDocumentationMenu menu(settings, nullptr);
    QVERIFY(menu.actions().isEmpty());
    QVERIFY(!menu.isEnabled());
}

void TestKRDocumentationMenu::documentUrl_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("expected");  // "" for refused, "local:<path>" for a file of the temporary folder

    QTest::newRow("http link") << "http://example.org/a.pdf" << "http://example.org/a.pdf";
    // The scheme goes in upper-case and comes back lower-case in the returned URL.
    QTest::newRow("https link, upper-case scheme") << "HTTPS://example.org/a.pdf" << "https://example.org/a.pdf";
    QTest::newRow("relative existing file") << "doc.pdf" << "local:doc.pdf";
    // documentUrl() replaces '@' with the temporary folder's path, so absolute paths and file URLs
    // are built at run time.
    QTest::newRow("absolute existing file") << "@/doc.pdf" << "local:doc.pdf";
    QTest::newRow("file URL of an existing file") << "file://@/doc.pdf" << "local:doc.pdf";
    QTest::newRow("missing file") << "@/none.pdf" << "";
    QTest::newRow("folder") << "@/Documents" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "   " << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    QTest::newRow("network share") << "smb://server/share/a.pdf" << "";
    QTest::newRow("ftp") << "ftp://example.org/a.pdf" << "";
    QTest::newRow("mail") << "mailto:someone@example.org" << "";
    QTest::newRow("http without host") << "http:///a.pdf" << "";
    QTest::newRow("other application's scheme") << "notes://open?x=1" << "";
}

void TestKRDocumentationMenu::documentUrl()
{
    QFETCH(QString, location);
    QFETCH(QString, expected);
    touch(QStringLiteral("doc.pdf"));
    // Made here so that the "folder" row points at a directory that exists and is refused for
    // being one.
    QVERIFY(QDir().mkpath(QStringLiteral("Documents")));
    location.replace('@', QDir::currentPath());

    QUrl expectedUrl;
    // "local:" is six characters, so mid(6) leaves the relative name. An empty expected value
    // stays a default QUrl, which is what documentUrl() returns for a refused location.
    if (expected.startsWith(QLatin1String("local:")))
        expectedUrl = QUrl::fromLocalFile(QDir::current().absoluteFilePath(expected.mid(6)));
    else if (!expected.isEmpty())
        expectedUrl = QUrl(expected);
    QCOMPARE(KRDocumentationMenu::documentUrl(location), expectedUrl);
}

void TestKRDocumentationMenu::openingHandsOnlySafeEntries_data()
{
    // Uses the same rows: whatever documentUrl() refuses must be neither opened nor left
    // unreported.
    documentUrl_data();
}

void TestKRDocumentationMenu::openingHandsOnlySafeEntries()
{
    QFETCH(QString, location);
    QFETCH(QString, expected);
    touch(QStringLiteral("doc.pdf"));
    // No Documents folder is made here, so the "folder" row points at nothing and is refused as
    // missing.
    location.replace('@', QDir::currentPath());

    AppSettings settings;
    // Default settings give an empty menu; ChangeDocument gets a hand-made action whose data is
    // the location.
    KRDocumentationMenu menu(settings, nullptr);
    QAction action(QStringLiteral("Документ"));
    action.setData(location);
    if (expected.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("not opened\\.$")));
    QSignalSpy reports(&menu, &KRDocumentationMenu::documentNotOpened);
    menu.ChangeDocument(&action);
    // Each row ends one of two ways: opened once and not reported, or not opened and reported
    // once.
    QCOMPARE(recorder.opened.size(), expected.isEmpty() ? 0 : 1);
    QCOMPARE(reports.size(), expected.isEmpty() ? 1 : 0);
}

// A file whose viewer is missing (the platform opens nothing) is reported, not dropped.
void TestKRDocumentationMenu::unopenedDocumentReported()
{
    touch(QStringLiteral("doc.pdf"));
    AppSettings settings;
    KRDocumentationMenu menu(settings, nullptr);
    QAction action(QStringLiteral("Руководство"));
    action.setData(QStringLiteral("doc.pdf"));
    QSignalSpy reports(&menu, &KRDocumentationMenu::documentNotOpened);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    menu.ChangeDocument(&action);
    // Registered again before the checks, because a failing QCOMPARE returns early and would leave
    // "file" without a handler for the tests that follow.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    QCOMPARE(recorder.opened.size(), 0);
    QCOMPARE(reports.size(), 1);
    // The report carries the user-facing message, which names the action's text.
    QCOMPARE(reports.first().first().toString(),
             QStringLiteral("Не удалось открыть документ \"Руководство\". Проверьте, что в системе есть программа "
                            "для его просмотра."));
}

void TestKRDocumentationMenu::ownsItsActions()
{
    QVERIFY(QDir().mkpath(QStringLiteral("Documents")));
    touch(QStringLiteral("Documents/One.pdf"));
    AppSettings settings;
    // The menu has no parent, so deleting it is the only thing that can destroy the action; the
    // QPointer turning null shows that the menu owns the actions it made.
    auto* menu = new KRDocumentationMenu(settings, nullptr);
    QCOMPARE(menu->actions().size(), 1);
    QPointer<QAction> action = menu->actions().first();
    delete menu;
    QVERIFY(action.isNull());
}

KORVANE_TEST(TestKRDocumentationMenu)
#include "tst_krdocumentationmenu.moc"
