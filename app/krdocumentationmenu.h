#pragma once

#include "app/appsettings.h"

#include <QList>
#include <QMenu>
#include <QUrl>

// The "Документация" submenu: the PDF files of the "Documents" folder under the working
// directory, then (when the settings ask for it) the documents the settings file lists. Built
// once; it owns its actions. Only an existing local file or an http(s) link is handed to the
// desktop; any other entry shows disabled.
class KRDocumentationMenu : public QMenu
{
    Q_OBJECT

public:
    KRDocumentationMenu(AppSettings& settings, QWidget* parent);
    ~KRDocumentationMenu() override;

    // The URL a document location may be opened with, or an empty URL when it is neither an
    // existing local file nor an http or https link.
    static QUrl documentUrl(const QString& location);

signals:
    // A chosen document that could not be opened (gone, or no program to show it), with the
    // user's text.
    void documentNotOpened(QString text);

public slots:
    void ChangeDocument(QAction* action);

private:
    void initListFoundDocuments();
    void initListSpecifiedDocuments(const DocumentsParams& documents);
    QAction* addDocument(const QString& name, const QString& location);

    QList<QAction*> documents;
};
