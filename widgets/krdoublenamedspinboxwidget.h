#pragma once

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;

// True when a and b differ by less than 10^-digits; a NaN operand gives false.
bool compare(double a, double b, unsigned char digits);

// A framed title over a check box and two labelled decimal spin boxes. The check box enables the
// spin boxes. With highlighting on, a label or the check box turns bold while its value differs
// from the stored reference (the value last read from the meter).
class KRDoubleNamedSpinBoxWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString textTop READ textTop WRITE setTextTop)
    Q_PROPERTY(QString textBottom READ textBottom WRITE setTextBottom)
    Q_PROPERTY(double valueTop READ valueTop WRITE setValueTop)
    Q_PROPERTY(double decimalsTop READ decimalsTop WRITE setDecimalsTopProperty)
    Q_PROPERTY(double minimumTop READ minimumTop WRITE setMinimumTop)
    Q_PROPERTY(double maximumTop READ maximumTop WRITE setMaximumTop)
    Q_PROPERTY(double singleStepTop READ singleStepTop WRITE setSingleStepTop)
    Q_PROPERTY(double valueBottom READ valueBottom WRITE setValueBottom)
    Q_PROPERTY(double decimalsBottom READ decimalsBottom WRITE setDecimalsBottomProperty)
    Q_PROPERTY(double minimumBottom READ minimumBottom WRITE setMinimumBottom)
    Q_PROPERTY(double maximumBottom READ maximumBottom WRITE setMaximumBottom)
    Q_PROPERTY(double singleStepBottom READ singleStepBottom WRITE setSingleStepBottom)
    Q_PROPERTY(QString checkText READ checkText WRITE setCheckText)
    Q_PROPERTY(bool checked READ checked WRITE setChecked)

public:
    explicit KRDoubleNamedSpinBoxWidget(QWidget* parent = nullptr);
    ~KRDoubleNamedSpinBoxWidget() override;

    QString title() const;
    QString textTop() const;
    QString textBottom() const;
    double valueTop() const;
    double decimalsTop() const;
    double minimumTop() const;
    double maximumTop() const;
    double singleStepTop() const;
    double valueBottom() const;
    double decimalsBottom() const;
    double minimumBottom() const;
    double maximumBottom() const;
    double singleStepBottom() const;
    QString checkText() const;
    bool checked() const;

    void setCheckBoxReadOnly(bool readOnly);
    void setSpinBoxTopReadOnly(bool readOnly);
    void setSpinBoxBottomReadOnly(bool readOnly);
    void setReadOnly(bool readOnly);
    void setEnableHighlight(bool on);

    QLabel* titleLabel = nullptr;
    QLabel* topLabel = nullptr;
    QDoubleSpinBox* topSpinBox = nullptr;
    QLabel* bottomLabel = nullptr;
    QDoubleSpinBox* bottomSpinBox = nullptr;
    QCheckBox* checkBox = nullptr;
    double storedTopValue = 0;
    double storedBottomValue = 0;
    bool storedChecked = false;

public slots:
    void setTitle(QString text);
    void setTextTop(QString text);
    void setTextBottom(QString text);
    void setCheckText(QString text);
    void setChecked(bool value);
    // These two also store the value as the reference.
    void setValueTop(double value);
    void setMinimumTop(double value);
    void setMaximumTop(double value);
    void setSingleStepTop(double value);
    void setDecimalsTop(int value);
    void clearTop();
    void setValueBottom(double value);
    void setMinimumBottom(double value);
    void setMaximumBottom(double value);
    void setSingleStepBottom(double value);
    void setDecimalsBottom(int value);
    void clearBottom();
    // Enables the two rows by the check state; hides QWidget::setEnabled on purpose.
    void setEnabled(int state);
    void highlightTopText(double value);
    void highlightBottomText(double value);
    void highlightCheckBox(int state);

private:
    void setDecimalsTopProperty(double value);
    void setDecimalsBottomProperty(double value);
};
