#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLabel;

// Chooses the time range of a profile or journal read: one of eleven presets counted from
// today's local midnight, or (the last item) a range the user edits. It does not check that
// the start comes before the end.
class KRSelectedTimePeriod : public QWidget
{
    Q_OBJECT

public:
    explicit KRSelectedTimePeriod(QWidget* parent = nullptr);

    QDateTime startTime() const;
    QDateTime endTime() const;
    // The source of "now" for the presets; the local clock unless a test sets another.
    void setClock(std::function<QDateTime()> clock);

    QLabel* titleLabel = nullptr;
    QLabel* intervalLabel = nullptr;
    QComboBox* periodComboBox = nullptr;
    QLabel* startLabel = nullptr;
    QDateTimeEdit* startEdit = nullptr;
    QLabel* endLabel = nullptr;
    QDateTimeEdit* endEdit = nullptr;

public slots:
    void setTimePeriod(int index);

private:
    std::function<QDateTime()> now;
};
