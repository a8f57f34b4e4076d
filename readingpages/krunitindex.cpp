/*
 * Turns the unit combo's index into a divider and into the prefix that unit titles take. All texts
 * are translated in the QWidget context, so the searched units match the translated captions they
 * are found in.
 */
#include "readingpages/krunitindex.h"

#include "readingpages/krreadingpage.h"

namespace KRUnitIndex {

using KRReadingPage::widgetText;

QStringList items()
{
    return {widgetText(QT_TRANSLATE_NOOP("QWidget", "Вт, ВАр, Вт*ч, ВАр*ч")),
            widgetText(QT_TRANSLATE_NOOP("QWidget", "кВт, кВАр, кВт*ч, кВАр*ч")),
            widgetText(QT_TRANSLATE_NOOP("QWidget", "МВт, МВАр, МВт*ч, МВАр*ч"))};
}

int divider(int index)
{
    switch (index) {
    case 1:
        return 1000;
    case 2:
        return 1000000;
    default:
        return 1;
    }
}

QString prefix(int divider)
{
    if (divider == 1000)
        return widgetText(QT_TRANSLATE_NOOP("QWidget", "к"));
    if (divider == 1000000)
        return widgetText(QT_TRANSLATE_NOOP("QWidget", "М"));
    return QString();
}

// With divider 1000, "Вт*ч" becomes "кВт*ч". "ВАр" is searched only when no "Вт" is found, and
// divider 1 inserts an empty prefix.
QString insertPrefix(const QString& source, int divider)
{
    int position = source.indexOf(widgetText(QT_TRANSLATE_NOOP("QWidget", "Вт")));
    if (position < 0)
        position = source.indexOf(widgetText(QT_TRANSLATE_NOOP("QWidget", "ВАр")));
    if (position < 0)
        return source;
    QString result = source;
    return result.insert(position, prefix(divider));
}

}  // namespace KRUnitIndex
