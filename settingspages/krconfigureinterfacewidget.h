/*
 * Declares a titled panel of three labelled spin boxes held in parallel arrays of captions, spin
 * boxes and reference values that share one row index. Each of the three settings exposes its
 * value, minimum, maximum and step as Qt properties whose writers are the public slots, so the
 * panel can be set up from designer properties or from signal connections. The three value slots
 * go through the private setValue, and the three highlight slots take a spin box value and set a
 * caption's weight through setBoldTextLabel.
 */
#pragma once

#include <QWidget>

class QLabel;
class QSpinBox;

// One push channel's repeat settings: output delay, number of repeats and repeat delay, each with a
// caption that turns bold while its spin box differs from the value last set through its value slot.
class KRConfigureInterfaceWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int valueODI READ valueODI WRITE setValueOutputDelayInterval)
    Q_PROPERTY(int minimumODI READ minimumODI WRITE setMinimumOutputDelayInterval)
    Q_PROPERTY(int maximumODI READ maximumODI WRITE setMaximumOutputDelayInterval)
    Q_PROPERTY(int stepODI READ stepODI WRITE setStepOutputDelayInterval)
    Q_PROPERTY(int valueRN READ valueRN WRITE setValueRepetitionNumber)
    Q_PROPERTY(int minimumRN READ minimumRN WRITE setMinimumRepetitionNumber)
    Q_PROPERTY(int maximumRN READ maximumRN WRITE setMaximumRepetitionNumber)
    Q_PROPERTY(int stepRN READ stepRN WRITE setStepRepetitionNumber)
    Q_PROPERTY(int valueRD READ valueRD WRITE setValueRepeatDelay)
    Q_PROPERTY(int minimumRD READ minimumRD WRITE setMinimumRepeatDelay)
    Q_PROPERTY(int maximumRD READ maximumRD WRITE setMaximumRepeatDelay)
    Q_PROPERTY(int stepRD READ stepRD WRITE setStepRepeatDelay)

public:
    explicit KRConfigureInterfaceWidget(QWidget* parent = nullptr);
    ~KRConfigureInterfaceWidget() override;

    QString title() const;
    int valueODI() const;
    int minimumODI() const;
    int maximumODI() const;
    int stepODI() const;
    int valueRN() const;
    int minimumRN() const;
    int maximumRN() const;
    int stepRN() const;
    int valueRD() const;
    int minimumRD() const;
    int maximumRD() const;
    int stepRD() const;

    void setReadOnly(bool readOnly);
    void setBoldTextLabel(QLabel* label, bool bold);

    // Sits above the three rows and shows the text kept by the title property.
    QLabel* titleLabel;
    // Captions, spin boxes and references are indexed by the same row, so the three arrays must
    // keep the same length and order.
    QLabel* captions[3];
    QSpinBox* spinBoxes[3];

public slots:
    void setTitle(QString text);
    void setValueOutputDelayInterval(int value);
    void setMinimumOutputDelayInterval(int value);
    void setMaximumOutputDelayInterval(int value);
    void setStepOutputDelayInterval(int value);
    void setValueRepetitionNumber(int value);
    void setMinimumRepetitionNumber(int value);
    void setMaximumRepetitionNumber(int value);
    void setStepRepetitionNumber(int value);
    void setValueRepeatDelay(int value);
    void setMinimumRepeatDelay(int value);
    void setMaximumRepeatDelay(int value);
    void setStepRepeatDelay(int value);
    // Each highlight slot takes the new value of its spin box, ready to be connected to that box's
    // valueChanged signal.
    void highlightDelayIntervalText(int value);
    void highlightRepeatNumberText(int value);
    void highlightRepeatDelayText(int value);

private:
    // Shared by the three value slots; row picks the entry in the parallel arrays.
    void setValue(int row, int value);

    // Every row starts at zero, so a panel that no value slot has touched compares its spin boxes
    // against 0.
    int references[3] = {0, 0, 0};
};
