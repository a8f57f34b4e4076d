#include "readingpages/krunitindex.h"

#include <QCoreApplication>

namespace KRUnitIndex {

namespace {
QString text(const char* source)
{
    return QCoreApplication::translate("QWidget", source);
}
}

QStringList items()
{
    return {text("Вт, ВАр, Вт*ч, ВАр*ч"), text("кВт, кВАр, кВт*ч, кВАр*ч"), text("МВт, МВАр, МВт*ч, МВАр*ч")};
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
        return text("к");
    if (divider == 1000000)
        return text("М");
    return QString();
}

QString insertPrefix(const QString& source, int divider)
{
    int position = source.indexOf(text("Вт"));
    if (position < 0)
        position = source.indexOf(text("ВАр"));
    if (position < 0)
        return source;
    QString result = source;
    return result.insert(position, prefix(divider));
}

}  // namespace KRUnitIndex
