#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QVBoxLayout;

// A framed header over one page; the header follows the page's window title. It keeps the
// container interface designer forms expect (count, currentIndex, pages), but holds one page.
class KRGroupWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString pageTitle READ pageTitle WRITE setPageTitle)

public:
    explicit KRGroupWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int count() const;
    int currentIndex() const;
    QString pageTitle() const;

    QWidget* page = nullptr;  // not owned beyond the layout's parenting
    QLabel* titleLabel = nullptr;
    QVBoxLayout* frameLayout = nullptr;
    QFrame* frame = nullptr;

signals:
    void currentIndexChanged(int index);
    void pageTitleChanged(QString title);

public slots:
    void addPage(QWidget* page);
    void insertPage(int index, QWidget* page);
    void removePage(int index);
    void setPageTitle(QString newTitle);
    void setCurrentIndex(int index);
    void pageWindowTitleChanged();
};
