#pragma once

#include "readingpages/krlisttablemodel.h"
#include "readings/eventlogresult.h"

#include <QList>
#include <QMap>
#include <QString>

// The captions of the extra journal columns, in Russian whatever the language; an id without an
// entry has an empty caption.
class KRHeaderParameters
{
public:
    KRHeaderParameters();

    QString header(AdditionalObjectsID id) const;

private:
    QMap<AdditionalObjectsID, QString> captions;
};

extern const KRHeaderParameters headerParameter;

// A journal as a table: the event's time and text, the journal's extra columns, and last the
// meter's operating time. Rows stay in the order the container delivered them.
class KREventLogModel : public KRListTableModel<Event>
{
    Q_OBJECT

public:
    explicit KREventLogModel(QObject* parent = nullptr);
    ~KREventLogModel() override;

    // Replaces the extra columns; the callers set the column widths afterwards.
    void addHeader(const QList<AdditionalObjectsID>& headers);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void headerChanged();

private:
    QList<AdditionalObjectsID> headers;
};
