#pragma once

#include <QMap>
#include <QString>

// A quantity the meter's display can show, numbered 1 to 112.
enum IndicatorElements : int {
    IndicatorFirst = 1,
    IndicatorLast = 112
};

// One display element: whether each of the two lists shows it, and where it may be placed.
struct indicatorType
{
    bool inList1 = false;  // list 0, the cyclic one
    bool inList2 = false;  // list 1, the user one
    QString name;
    bool availableInList1 = true;
    bool availableInList2 = true;
};

// The caption of a display element as the user reads it; empty for a number outside 1 to 112.
QString displayElementCaption(int element);

// The display lists of the meter as a map of elements in ascending element number.
struct DisplayParameters
{
    QMap<IndicatorElements, indicatorType> elements;
};
