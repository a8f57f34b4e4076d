/*
 * Declares the framed counter with its reset action. The child widgets are public, and the reset's
 * outcome reaches listeners only through pressedDump.
 */
#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;

// A framed, read-only counter with a reset action inside its field; the reset asks first.
class KRDumpLineEditWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit KRDumpLineEditWidget(QWidget* parent = nullptr);

    QString title() const;
    QString text() const;
    int value() const;
    void setReadOnly(bool readOnly);

    QLabel* titleLabel = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QAction* dumpAction = nullptr;

signals:
    // Carries whether the user confirmed the reset; the field is already cleared when this is
    // true.
    void pressedDump(bool confirmed);

public slots:
    void setTitle(QString text);
    void setText(QString text);
    void setValue(int value);
    void dump();
};
