/*
 * Draws a dock's title bar as a light gray strip with the parent's title on the left and a
 * float/dock toggle and a close button pushed to the right. Both buttons act on the parent widget,
 * and levelChanged only swaps the toggle's icon.
 */
#include "app/krdocktitlebar.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

KRDockTitleBar::KRDockTitleBar(QWidget* parent) : QWidget(parent)
{
    // The three pixmaps come from the current style once; levelChanged switches the toggle between
    // the maximize and normal ones.
    maximizePixmap = style()->standardPixmap(QStyle::SP_TitleBarMaxButton);
    closePixmap = style()->standardPixmap(QStyle::SP_TitleBarCloseButton);
    normalPixmap = style()->standardPixmap(QStyle::SP_TitleBarNormalButton);

    QPalette background = palette();
    background.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(QStringLiteral("#DCDCDC")), Qt::SolidPattern));
    setPalette(background);
    setAutoFillBackground(true);

    // The title is copied once, so a later change of the parent's window title does not reach the
    // label.
    title = new QLabel(parent ? parent->windowTitle() : QString(), this);
    fixButton = new QPushButton(this);
    fixButton->setObjectName(QStringLiteral("fixButton"));
    fixButton->setFixedSize(26, 18);
    fixButton->setIcon(QIcon(normalPixmap));
    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFixedSize(26, 18);
    closeButton->setIcon(QIcon(closePixmap));
    setStyleSheet(QStringLiteral(
        "QPushButton {border: none; padding: 2px;}"
        "QPushButton:hover {background: #EFEFEF; border: 1px outset #8f8f91; border-radius: 3px;}"
        "QPushButton:pressed {background: gray; border: 1px inset #8f8f91; border-radius: 3px;}"));

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(fixButton);
    layout->addWidget(closeButton);

    connect(fixButton, &QPushButton::clicked, this, &KRDockTitleBar::onFixButton);
    // Without a parent the close button stays unconnected and does nothing.
    if (parent)
        connect(closeButton, &QPushButton::clicked, parent, &QWidget::close);
}

void KRDockTitleBar::onFixButton()
{
    // Only a QDockWidget parent can float; under any other parent the toggle does nothing.
    auto* dock = qobject_cast<QDockWidget*>(parentWidget());
    if (dock)
        dock->setFloating(!dock->isFloating());
}

void KRDockTitleBar::levelChanged(bool topLevel)
{
    fixButton->setIcon(QIcon(topLevel ? maximizePixmap : normalPixmap));
}
