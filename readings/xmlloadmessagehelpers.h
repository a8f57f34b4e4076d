#pragma once

#include <QString>

// Looks up one event text by its key in an event-text file (":/events/<journal>.xml"): a root element
// holding <data name="key"><value>text</value></data> entries. Keeps no parsed data: the file is read
// again on every lookup.
class XmlLoadMessageHelpers
{
public:
    explicit XmlLoadMessageHelpers(QString fileName);

    // The text of the entry named code, or code itself when the file lacks it or cannot be read.
    QString GetMessageByCode(QString code);

private:
    QString fileName;
};
