/*
 * Declares a framed integer spin box with a title and a row label, exposed to designer forms as
 * the title, text, value, minimum, maximum and singleStep properties.
 */
#pragma once

#include <QWidget>

class QLabel;
class QSpinBox;

// A framed title over one labelled integer spin box.
class KRNamedSpinBoxWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)

public:
    explicit KRNamedSpinBoxWidget(QWidget* parent = nullptr);
    ~KRNamedSpinBoxWidget() override;

    QString title() const;
    QString text() const;
    int value() const;
    int minimum() const;
    int maximum() const;
    int singleStep() const;
    // Not a property; it touches only the spin box.
    void setReadOnly(bool readOnly);

    // Public parts made by the constructor, so callers can reach the child widgets directly.
    QLabel* titleLabel = nullptr;
    QLabel* label = nullptr;
    QSpinBox* spinBox = nullptr;

public slots:
    void setTitle(QString text);
    void setText(QString text);
    void setValue(int value);
    void setMinimum(int value);
    void setMaximum(int value);
    void setSingleStep(int value);
};
