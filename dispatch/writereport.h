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
    // No field is left to the user (whether the write's message was given does not count).
    bool isEmpty() const { return unsaved.isEmpty(); }
    void clear()
    {
        unsaved.clear();
        toldUser = false;
    }

    // The write's one message has gone to the user: not all was stored, or not all could be checked.
    // A page that has its own word for a write that went through says nothing then.
    void setTold(bool told) { toldUser = told; }
    bool told() const { return toldUser; }

private:
    static QString key(const QString& logicalName, int attribute);

    QSet<QString> unsaved;
    bool toldUser = false;
};
