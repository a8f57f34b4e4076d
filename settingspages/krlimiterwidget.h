/*
 * Declares one limiter panel with five editable values, each paired with a stored reference used
 * for its change mark. The child widgets are public so an owning page can read and write the boxes
 * directly. Q_PROPERTY maps each value, range, caption and visibility to a getter and setter, so
 * the panel can be configured by property name. The slots fall into three kinds. Setters fill a
 * value and its reference. Highlight slots compare a shown value with its reference. Enable slots
 * follow the two check boxes.
 */
#pragma once

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// One limiter of the load relay: on/off, threshold, how long it must be exceeded, and whether and
// when the meter switches the load back on. The value setters also set the reference that the bold
// change mark compares with.
class KRLimiterWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(Qt::CheckState on READ on WRITE setCheckStateOn)
    Q_PROPERTY(Qt::CheckState onLoad READ onLoad WRITE setCheckStateOnLoad)
    Q_PROPERTY(QString textActiveThreshold READ textActiveThreshold WRITE setTextActiveThreshold)
    Q_PROPERTY(double valueActiveThreshold READ valueActiveThreshold WRITE setValueActiveThreshold)
    Q_PROPERTY(int decimalsActiveThreshold READ decimalsActiveThreshold WRITE setDecimalsActiveThreshold)
    Q_PROPERTY(double minactiveThreshold READ minActiveThreshold WRITE setMinActiveThreshold)
    Q_PROPERTY(double maxactiveThreshold READ maxActiveThreshold WRITE setMaxActiveThreshold)
    Q_PROPERTY(int valueExceedingDuration READ valueExceedingDuration WRITE setValueExceedingDuration)
    Q_PROPERTY(int minExceedingDuration READ minExceedingDuration WRITE setMinExceedingDuration)
    Q_PROPERTY(int maxExceedingDuration READ maxExceedingDuration WRITE setMaxExceedingDuration)
    Q_PROPERTY(int valueTimeOnLoad READ valueTimeOnLoad WRITE setValueTimeOnLoad)
    Q_PROPERTY(int minTimeOnLoad READ minTimeOnLoad WRITE setMinTimeOnLoad)
    Q_PROPERTY(int maxTimeOnLoad READ maxTimeOnLoad WRITE setMaxTimeOnLoad)
    Q_PROPERTY(bool activeThresholdVisible READ activeThresholdVisible WRITE setVisibleActiveThreshold)

public:
    explicit KRLimiterWidget(QWidget* parent = nullptr);
    ~KRLimiterWidget() override;

    QString text() const;
    Qt::CheckState on() const;
    Qt::CheckState onLoad() const;
    QString textActiveThreshold() const;
    double valueActiveThreshold() const;
    int decimalsActiveThreshold() const;
    double minActiveThreshold() const;
    double maxActiveThreshold() const;
    int valueExceedingDuration() const;
    int minExceedingDuration() const;
    int maxExceedingDuration() const;
    int valueTimeOnLoad() const;
    int minTimeOnLoad() const;
    int maxTimeOnLoad() const;
    bool activeThresholdVisible() const;

    // true links user edits to the highlight slots; false removes only those links, leaving the
    // enable links.
    void setEnableHighlight(bool on);
    void setOnCheckBoxReadOnly(bool readOnly);
    void setOnLoadCheckBoxReadOnly(bool readOnly);
    void setActiveThresholdSpinBoxReadOnly(bool readOnly);
    void setExceedingDurationSpinBoxReadOnly(bool readOnly);
    void setTimeOnLoadSpinBoxReadOnly(bool readOnly);
    // Sets all five editors at once; the check boxes go through KRSettingsPage, the spin boxes
    // through their own setReadOnly.
    void setReadOnly(bool readOnly);

    // Public so the owning page can reach the check boxes and spin boxes directly when filling,
    // saving or restoring values.
    QLabel* titleLabel = nullptr;
    QCheckBox* onCheckBox = nullptr;
    QLabel* activeThresholdLabel = nullptr;
    QDoubleSpinBox* activeThresholdSpinBox = nullptr;
    QLabel* exceedingDurationLabel = nullptr;
    QSpinBox* exceedingDurationSpinBox = nullptr;
    QCheckBox* onLoadCheckBox = nullptr;
    QLabel* timeOnLoadLabel = nullptr;
    QSpinBox* timeOnLoadSpinBox = nullptr;

    // References for the change marks. The value setters write them and the highlight slots
    // compare against them.
    double storedActiveThreshold = 0;
    int storedTimeOnLoad = 0;
    int storedExceedingDuration = -1;
    // A page may set a check-state reference to PartiallyChecked; then any tick or untick by the
    // user counts as a change.
    Qt::CheckState storedOnState = Qt::Unchecked;
    Qt::CheckState storedOnLoadState = Qt::Unchecked;

public slots:
    void setText(QString text);
    void setCheckStateOn(Qt::CheckState state);
    void setCheckStateOnLoad(Qt::CheckState state);
    void setValueTimeOnLoad(int value);
    void setMinTimeOnLoad(int value);
    void setMaxTimeOnLoad(int value);
    void setTextActiveThreshold(QString text);
    void setValueActiveThreshold(double value);
    void setDecimalsActiveThreshold(int value);
    void setMinActiveThreshold(double value);
    void setMaxActiveThreshold(double value);
    void setValueExceedingDuration(int value);
    void setMinExceedingDuration(int value);
    void setMaxExceedingDuration(int value);
    void setVisibleActiveThreshold(bool value);
    void highlightActiveThresholdLabel(double value);
    void highlightExceedingDurationLabel(int value);
    void highlightTimeOnLoadLabel(int value);
    // Resets the duration display from the reference and marks both the box and the duration label
    // by the check state.
    void highlightOnGroup(int state);
    void highlightOnLoadGroup(int state);
    // Connected permanently to the on box; also re-evaluates the load group.
    void setEnableOnGroup(int state);
    // Reads the on box as well as the given state, so it is correct whichever box changed.
    void setEnableOnLoadGroup(int state);

private:
    // Unchecking a box empties its duration; checking it again shows the reference, not the last typed.
    static void showDuration(QSpinBox* box, int state, int reference);
};
