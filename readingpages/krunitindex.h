#pragma once

#include <QString>
#include <QStringList>

// The one unit choice of the energy pages: index 0 W and var, 1 kilo, 2 mega. Pages keep raw values
// and divide on display, so a change of unit needs no new reading.
namespace KRUnitIndex {

// The items of the unit combo box, in index order.
QStringList items();
// 1, 1000 or 1000000; any other index divides by 1.
int divider(int index);
// "к" for 1000, "М" for 1000000, nothing for any other divider.
QString prefix(int divider);
// The prefix goes before the first "Вт", else before the first "ВАр"; a text with neither stays.
QString insertPrefix(const QString& text, int divider);

}  // namespace KRUnitIndex
