#pragma once

#include <QSet>
#include <QString>

// What the page of a write needs of it: the fields whose typed value the meter may not hold (it did
// not answer, or the request never left), by the attribute each one writes. The page keeps the
// user's value there as an unsaved edit over the meter's, so that the same write can be made again.
class WriteReport
{
public:
    void keepTyped(const QString& logicalName, int attribute);
    bool keepsTyped(const QString& logicalName, int attribute) const;
    bool isEmpty() const { return unsaved.isEmpty(); }
    void clear() { unsaved.clear(); }

private:
    static QString key(const QString& logicalName, int attribute);

    QSet<QString> unsaved;
};
