#pragma once

#include "readingpages/kreventlogwidget.h"

// The thirteen journal pages: each reads its journal for the period its selector shows.

// The journal of the network quality over each billing interval (task 39): the two counters
// instead of a description.
class KRNetworkQualityBillingIntervalLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    explicit KRNetworkQualityBillingIntervalLogWidget(QWidget* parent = nullptr);

    AbstractTask* task(int mode) override;
};

// The journal of voltage events (task 40) with their voltage, depth and duration and, from build
// 417 on, the energies.
class KRVoltageLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    // With energyColumns (a meter of a build above 416, not firmware 5) the journal carries the
    // energy registers besides voltage, depth and duration.
    explicit KRVoltageLogWidget(bool energyColumns, QWidget* parent = nullptr);

    AbstractTask* task(int mode) override;
};

// The journal of current events (task 41).
class KRCurrentLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of power on and off (task 42).
class KROnOffLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of data corrections (task 43).
class KRDataCorrectionLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of external influences (task 44).
class KRExternalInfluencesLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of access control (task 45).
class KRAccessControlLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of self-diagnosis (task 46).
class KRSelfDiagnosticLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of excess reactive power (task 47).
class KRExcessReactivePowerLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of network quality parameters (task 48).
class KRNetworkQualityParametersLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of time corrections (task 49).
class KRTimeCorrectionLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of power control (task 50).
class KRPowerControlLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};

// The journal of the load relay blocker (task 51).
class KRLoadRelayBlockerControlLogWidget : public KREventLogWidget
{
    Q_OBJECT

public:
    using KREventLogWidget::KREventLogWidget;

    AbstractTask* task(int mode) override;
};
