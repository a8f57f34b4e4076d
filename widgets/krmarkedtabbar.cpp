/*
 * Keeps one mark flag per tab in marks, kept in step with the tabs by tabInserted and tabRemoved.
 * Paints every tab itself so that a marked caption uses a bold copy of the bar's font. tabSizeHint
 * reserves the bold width up front, so setMarked only repaints that one tab's rectangle.
 */
#include "widgets/krmarkedtabbar.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionTab>

#include <cmath>

KRMarkedTabBar::KRMarkedTabBar(QWidget* parent)
    : QTabBar(parent)
{
    setDrawBase(false);
}

void KRMarkedTabBar::setMarked(int index, bool marked)
{
    // Out-of-range indices and unchanged marks return at once, so nothing is repainted needlessly.
    if (index < 0 || index >= marks.size() || marks[index] == marked)
        return;
    marks[index] = marked;
    update(tabRect(index));
}

bool KRMarkedTabBar::isMarked(int index) const
{
    return index >= 0 && index < marks.size() && marks[index];
}

QFont KRMarkedTabBar::markedFont() const
{
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    return bold;
}

QSize KRMarkedTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    const QString text = tabText(index);
    // Extra width of the caption in bold, rounded up below; for example 40.2 px plain and 43.5 px
    // bold add 4 px.
    const qreal extra
        = QFontMetricsF(markedFont()).horizontalAdvance(text) - QFontMetricsF(font()).horizontalAdvance(text);
    const bool vertical
        = shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest || shape() == TriangularEast;
    // Vertical bars run the caption along the tab's height, so the extra goes there instead of to
    // the width.
    if (extra > 0) {
        if (vertical)
            size.rheight() += int(std::ceil(extra));
        else
            size.rwidth() += int(std::ceil(extra));
    }
    return size;
}

void KRMarkedTabBar::tabInserted(int index)
{
    marks.insert(index, false);
    QTabBar::tabInserted(index);
}

void KRMarkedTabBar::tabRemoved(int index)
{
    if (index >= 0 && index < marks.size())
        marks.removeAt(index);
    QTabBar::tabRemoved(index);
}

void KRMarkedTabBar::drawTab(QPainter& painter, int index) const
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
    painter.setFont(isMarked(index) ? markedFont() : font());
    style()->drawControl(QStyle::CE_TabBarTabLabel, &option, &painter, this);
}

// The tabs as QTabBar draws them, the current one last so that its shape lies over its neighbours'.
void KRMarkedTabBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        if (i != currentIndex())
            drawTab(painter, i);
    }
    // With no current tab (-1) the loop above has already drawn every tab.
    if (currentIndex() >= 0)
        drawTab(painter, currentIndex());
}
