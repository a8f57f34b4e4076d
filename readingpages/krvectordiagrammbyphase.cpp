/*
 * Draws the three phase voltages as vectors of equal length at 0, 120 and 240 degrees, each
 * followed by its current, turned by an amount taken from the phase's getAnglePhase angle.
 * drawImage works out the lengths and turns from values and vectorsToScale, then hands each phase
 * to drawVectorDiagramm. drawVectorDiagramm wraps its rotations in save and restore, so one
 * phase's rotations do not reach the next. setParameters renders to a pixmap that is kept as
 * image, and paintEvent renders the same picture on the widget.
 */
#include "readingpages/krvectordiagrammbyphase.h"

#include "readingpages/krvectordiagram.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

const char KRVectorDiagrammByPhase::phaseArray[4] = "abc";

KRVectorDiagrammByPhase::KRVectorDiagrammByPhase(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 200);
}

void KRVectorDiagrammByPhase::setParameters(const VectorDiagrammParameters& parameters)
{
    values = parameters;
    QPixmap pixmap = diagramCanvas(size(), isEnabled());
    drawImage(&pixmap);
    image = pixmap.toImage();
}

void KRVectorDiagrammByPhase::paintEvent(QPaintEvent*)
{
    drawImage(this);
}

void KRVectorDiagrammByPhase::drawImage(QPaintDevice* device)
{
    if (!device)
        return;
    const int w = device->width();
    const int h = device->height();
    QPainter painter(device);
    beginDiagram(painter, w, h, isEnabled());
    // The frame pen set by beginDiagram is kept for drawing the voltage vectors.
    const QPen framePen = painter.pen();

    const double currents[3] = {values.Ia, values.Ib, values.Ic};
    const double powers[3][2] = {{values.Pa, values.Qa}, {values.Pb, values.Qb}, {values.Pc, values.Qc}};
    const double largest = std::max({currents[0], currents[1], currents[2]});
    double lengths[3];
    for (int k = 0; k < 3; ++k) {
        const bool angleKnown = powers[k][0] != 0 || powers[k][1] != 0;
        // A current whose phase has no power has no known angle, so its length is 0 and it gets no
        // arrow or label. For h = 300 the base is 100; scaled, Ia 5 and Ib 2.5 give 100 and 50.
        const double base = currents[k] != 0 && angleKnown ? h / 3 : 0;
        if (!vectorsToScale)
            lengths[k] = base;
        else
            lengths[k] = largest > 0 ? std::fabs(currents[k]) / largest * base : 0;
    }

    const float degrees = float(180 / M_PI);
    const float phiA = getAnglePhase(float(values.Pa), float(values.Qa));
    const float phiB = getAnglePhase(float(values.Pb), float(values.Qb));
    const float phiC = getAnglePhase(float(values.Pc), float(values.Qc));
    const float turnA = float((1.5707963267948966 - phiA) * degrees) - 90.0f;
    const float turnB = 30.0f + float((5.759586531581287 - phiB) * degrees);
    const float turnC = float((3.665191429188092 - phiC) * degrees) - 210.0f;

    // The center sits a twelfth of the height below the middle. For h = 240 it is at y 140, and a
    // voltage of length 120 reaches y 20.
    painter.translate(w / 2, h / 2 + h / 12);
    drawVectorDiagramm(painter, TypeA, 0, turnA, h / 2, lengths[0], framePen, diagramPen(Qt::red, 2), Forward);
    drawVectorDiagramm(painter, TypeB, 120, turnB, h / 2, lengths[1], framePen, diagramPen(Qt::darkGreen, 2),
                       Forward);
    drawVectorDiagramm(painter, TypeC, 240, turnC, h / 2, lengths[2], framePen, diagramPen(Qt::black, 2),
                       Backward);
}

void KRVectorDiagrammByPhase::drawVectorDiagramm(QPainter& painter, Type type, double baseAngle, double turn,
                                                 double voltageLength, double currentLength, QPen voltagePen,
                                                 QPen currentPen, Direction direction)
{
    // d is -1 for Backward and mirrors every horizontal label offset, so phase C's labels sit on
    // the other side of its vectors.
    const int d = direction;
    const QString letter = QChar::fromLatin1(phaseArray[type]);
    const QPen labelPen = diagramPen(Qt::red, 2);
    auto arrow = [&painter](double length) {
        painter.drawLine(QLineF(0, int(-length), -3, int(7 - length)));
        painter.drawLine(QLineF(0, int(-length), 3, int(7 - length)));
    };

    painter.save();
    painter.rotate(baseAngle);
    painter.setPen(voltagePen);
    painter.drawLine(QLineF(0, 0, 0, -voltageLength));
    arrow(voltageLength);

    painter.save();
    if (type == TypeB)
        painter.translate(10 * d, 10 - voltageLength);
    else
        painter.translate(5 * d, -voltageLength);
    // Undoing the base rotation keeps the voltage label upright.
    painter.rotate(-baseAngle);
    painter.setPen(labelPen);
    painter.drawText(QRect(QPoint(0, 0), QPoint(99, 99)), 0, tr("U%1").arg(letter));
    painter.restore();

    painter.rotate(-turn);
    painter.setPen(currentPen);
    painter.drawLine(QLineF(0, 0, 0, -currentLength));
    if (currentLength != 0) {
        arrow(currentLength);
        const double phaseBase = type == TypeA ? 0 : 120;
        // t picks the label's place from the current's turn. For phase A with turn 30, t is 30,
        // which is at most 44, so the label goes left of the tip.
        const int t = int((turn * d - phaseBase) * d);
        QPointF anchor;
        if (t <= 44)
            anchor = QPointF(-20 * d, -currentLength);
        else if (t <= 119)
            anchor = QPointF(25 * d, -currentLength);
        else if (t <= 164)
            anchor = QPointF(5 * d, 20 - currentLength);
        else if (t <= 239)
            anchor = QPointF(-20 * d, 20 - currentLength);
        else if (t <= 304)
            anchor = QPointF(-25 * d, 20 - currentLength);
        else
            anchor = QPointF(5 * d, -currentLength);
        painter.translate(anchor);
        painter.rotate(t);
        painter.setPen(labelPen);
        painter.drawText(QRect(QPoint(0, 0), QPoint(24, 24)), 0, tr("I%1").arg(letter));
    }
    painter.restore();
}
