#pragma once

#include "dispatch/krcontainerdata.h"
#include "meter-settings/loadcontrolresult.h"

#include <QList>

class AbstractTask;
class CGXDLMSData;
class CGXDLMSDisconnectControl;
class CGXDLMSLimiter;
class CGXDLMSRegister;

// Container of tasks 52 to 55: the load relay (state, control mode, remote switching), the cover
// flags and the six limiters, whose thresholds it converts with the scaler of the monitored register.
class KRLoadRelay_v5 : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRLoadRelay_v5(OrlitDLMSDevice* device);
    ~KRLoadRelay_v5() override;

    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;
    void RefreshData() override;
    void setParametersForWrite(AbstractTask* task);
    // 54 reconnects the relay, 55 disconnects it, any other id writes what changed.
    QList<QVariant> GetObjectsForWrite(QString& error, int taskId) override;
    // The thresholds written by the last task 53, whose active value the meter may have adjusted.
    QList<QVariant> GetListReadObjectsAfterWriting(QString& error) override;
    // A threshold the meter took is the one it acts on, until the read after the write says more.
    void SettleWrite(const KRWriteOutcome& outcome) override;
    bool IsWritable() override;
    bool ReadValuesOnCreate() override;

    // The control mode that the three flags ask for.
    static int controlModeOf(const LoadControlParameters& parameters);

private:
    struct Limiter
    {
        LimiterAttribute LoadControlParameters::*field;
        CGXDLMSLimiter* object;
        CGXDLMSRegister* scaler;  // null: the threshold has no unit (magnetic field)
        bool singlePhaseOnly;
    };

    bool isSinglePhase() const;
    double factorOf(const Limiter& limiter) const;
    bool checkLimiter(const Limiter& limiter, QString& error) const;
    void appendLimiterWrites(const Limiter& limiter, QList<QVariant>& list);

    LoadControlResult result;
    LoadControlParameters toWrite;
    QList<QVariant> lastWriteList;
    // A read list was handed out and no refresh has followed it yet.
    bool readPending = false;
    // A read batch of this container has ended; a relay command's refresh alone is no reading.
    bool readEnded = false;
    // A relay command was listed; its read-back of the state comes with the write's outcome.
    bool relayCommanded = false;
    CGXDLMSDisconnectControl* relay;
    CGXDLMSData* caseCover;
    CGXDLMSData* terminalCover;
    // In reading and writing order: power, current, voltage, magnetic field, temperature,
    // differential current.
    QList<Limiter> limiters;
    QList<CGXDLMSRegister*> scalerRegisters;
};
