/*
 * Builds the documentation submenu once, from the PDF files in the working directory's folder and,
 * optionally, a list from the settings, and opens a chosen entry through the desktop. Each action
 * carries its location as data. ChangeDocument resolves that location with documentUrl and reports
 * any failure only through the documentNotOpened signal.
 */
#include "app/krdocumentationmenu.h"

#include <QAction>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

KRDocumentationMenu::KRDocumentationMenu(AppSettings& settings, QWidget* parent)
    : QMenu(parent)
{
    setTitle(tr("Документация"));
    initListFoundDocuments();
    // Listed entries are appended after the found files, so the folder's PDFs come first.
    if (settings.documentsParams.UseListDocuments)
        initListSpecifiedDocuments(settings.documentsParams);
    addActions(documents);
    // An empty menu is shown greyed out rather than hidden.
    setEnabled(!documents.isEmpty());
    connect(this, &QMenu::triggered, this, &KRDocumentationMenu::ChangeDocument);
}

KRDocumentationMenu::~KRDocumentationMenu()
{
    qDeleteAll(documents);
}

QUrl KRDocumentationMenu::documentUrl(const QString& location)
{
    if (location.trimmed().isEmpty())
        return {};
    // A relative path would otherwise be taken for a host name ("manual.pdf" -> http://manual.pdf).
    const QFileInfo direct(location);
    // Example: "manual.pdf" present in the working directory becomes a file URL with its absolute
    // path.
    if (direct.isFile())
        return QUrl::fromLocalFile(direct.absoluteFilePath());
    const QUrl guessed = QUrl::fromUserInput(location);
    if (guessed.isLocalFile()) {
        // A file: URL or an absolute path; a folder or a missing file is not opened.
        const QFileInfo file(guessed.toLocalFile());
        return file.isFile() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl();
    }
    const QUrl url(location, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    return {};
}

void KRDocumentationMenu::ChangeDocument(QAction* action)
{
    const QString location = action->data().toString();
    const QUrl url = documentUrl(location);
    if (url.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Document %1 is neither an existing file nor a web link; not opened.")
                                  .arg(location);
        emit documentNotOpened(tr("Документ \"%1\" не найден: %2").arg(action->text(), location));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        emit documentNotOpened(tr("Не удалось открыть документ \"%1\". Проверьте, что в системе есть программа для "
                                  "его просмотра.").arg(action->text()));
}

void KRDocumentationMenu::initListFoundDocuments()
{
    // The folder name passes through tr, so a translation can rename it; a missing folder is
    // created.
    const QDir folder(QDir::currentPath() + tr("/Documents"));
    if (!folder.exists())
        QDir().mkpath(folder.absolutePath());
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        addDocument(file.completeBaseName(), file.filePath());
}

void KRDocumentationMenu::initListSpecifiedDocuments(const DocumentsParams& documentsParams)
{
    for (const DocumentInfo& info : documentsParams.ListDocuments)
        addDocument(info.name, info.link)->setEnabled(!documentUrl(info.link).isEmpty());
}

QAction* KRDocumentationMenu::addDocument(const QString& name, const QString& location)
{
    auto* action = new QAction(name, this);
    action->setData(location);
    documents.append(action);
    return action;
}
