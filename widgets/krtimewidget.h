#pragma once

#include <QDateTime>
#include <QWidget>

class QLabel;
class QLineEdit;

// A framed title over a read-only field that shows one date and time.
class KRTimeWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit KRTimeWidget(QWidget* parent = nullptr);

    QString text() const;

    QLabel* titleLabel = nullptr;
    QLineEdit* lineEdit = nullptr;

public slots:
    void setText(QString text);
    // An invalid date-time empties the field.
    void setDateTime(QDateTime dateTime);
};
