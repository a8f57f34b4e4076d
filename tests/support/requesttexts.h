#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

// A container's request list as "logical name/attribute" texts, " range" added to a range read.
QStringList requestTexts(const QList<QVariant>& list);

// A container's write list as "logical name/attribute" texts.
QStringList writeRequestTexts(const QList<QVariant>& list);
