/*
 * Frames a centred, fixed-height title label over one page and mirrors the page's window title in
 * that label. insertPage stores the page, puts it under the label, names it when untitled and
 * connects its windowTitleChanged to pageWindowTitleChanged. setPageTitle writes the page's window
 * title and lets that same path update the label. The index members answer as for one page at
 * index 0.
 */
#include "widgets/krgroupwidget.h"

#include <QFrame>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

KRGroupWidget::KRGroupWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame = new QFrame(this);
    frame->setFrameStyle(2);
    frame->setLineWidth(1);
    outer->addWidget(frame);

    frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    titleLabel = new QLabel(frame);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFixedHeight(22);
    titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    frameLayout->addWidget(titleLabel);
    frameLayout->addItem(new QSpacerItem(5, 5));
}

QSize KRGroupWidget::sizeHint() const
{
    return QSize(200, 150);
}

int KRGroupWidget::count() const
{
    return 1;
}

int KRGroupWidget::currentIndex() const
{
    return 0;
}

QString KRGroupWidget::pageTitle() const
{
    return page ? page->windowTitle() : QString();
}

void KRGroupWidget::addPage(QWidget* newPage)
{
    insertPage(count(), newPage);
}

void KRGroupWidget::insertPage(int, QWidget* newPage)
{
    page = newPage;
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Position 1 lies between the title label at 0 and the spacer, so the page sits under the
    // header.
    frameLayout->insertWidget(1, page);
    if (page->windowTitle().isEmpty())
        page->setWindowTitle(tr("Header"));
    connect(page, &QWidget::windowTitleChanged, this, &KRGroupWidget::pageWindowTitleChanged);
    titleLabel->setText(page->windowTitle());
}

void KRGroupWidget::removePage(int)
{
}

void KRGroupWidget::setPageTitle(QString newTitle)
{
    if (page)
        page->setWindowTitle(newTitle);
    emit pageTitleChanged(newTitle);
}

void KRGroupWidget::setCurrentIndex(int index)
{
    // Only an index other than 0, the one currentIndex reports, emits the signal.
    if (index != 0)
        emit currentIndexChanged(index);
}

void KRGroupWidget::pageWindowTitleChanged()
{
    if (auto* widget = qobject_cast<QWidget*>(sender()))
        titleLabel->setText(widget->windowTitle());
}
