#pragma once

#include <QImage>
#include <QPen>
#include <QWidget>

class QPaintDevice;
class QPainter;

// The inputs of the by-phase diagram: active and reactive power of each phase, then the currents.
struct VectorDiagrammParameters
{
    double Pa = 0;
    double Qa = 0;
    double Pb = 0;
    double Qb = 0;
    double Pc = 0;
    double Qc = 0;
    double Ia = 0;
    double Ib = 0;
    double Ic = 0;
};

// The three phase voltages at 0, 120 and 240 degrees, each with its current turned by the phase
// angle. The screen follows the current values and flag; image keeps the last setParameters.
class KRVectorDiagrammByPhase : public QWidget
{
    Q_OBJECT

public:
    enum Type { TypeA = 0, TypeB = 1, TypeC = 2 };
    enum Direction { Forward = 1, Backward = -1 };

    explicit KRVectorDiagrammByPhase(QWidget* parent = nullptr);

    // Copies the values and renews image at the widget's present size.
    void setParameters(const VectorDiagrammParameters& parameters);
    // A current of 0, or a phase whose power is 0 (its angle is unknown), draws no current vector.
    void drawImage(QPaintDevice* device);
    void drawVectorDiagramm(QPainter& painter, Type type, double baseAngle, double turn, double voltageLength,
                            double currentLength, QPen voltagePen, QPen currentPen, Direction direction);

    VectorDiagrammParameters values;
    // Currents in proportion to the largest one instead of all at a third of the height. Setting it
    // renews neither image nor screen.
    bool vectorsToScale = false;
    QImage image;

    static const char phaseArray[4];

protected:
    void paintEvent(QPaintEvent* event) override;
};
