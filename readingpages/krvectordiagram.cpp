/*
 * Draws a frame, a circle, the P and Q axes with arrows and quadrant numbers, and one vector of
 * fixed length at the angle of (P, Q). The same drawImage paints the widget on each paint event.
 * From setPower it also paints a pixmap made by diagramCanvas, which is kept as image.
 * beginDiagram and diagramPen give the by-phase diagram the same frame and pens, and getAnglePhase
 * gives it the same angle in radians.
 */
#include "readingpages/krvectordiagram.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

float getAnglePhase(float p, float q)
{
    const double c = std::sqrt(double(p) * p + double(q) * q);
    // The acos of |p| / c lies between 0 and pi/2; the two steps below move it into the right
    // quadrant. For p = -1 and q = -1 it is pi/4, then pi - pi/4 = 3pi/4, then -3pi/4.
    float a = c == 0 ? 0.0f : float(std::acos(std::fabs(p) / c));
    if (p < 0)
        a = float(M_PI - a);
    return q >= 0 ? a : -a;
}

QPen diagramPen(const QColor& color, int width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
}

namespace {

QColor diagramBackground(bool enabled)
{
    return enabled ? QColor(Qt::white) : QColor(QStringLiteral("#F1F1F1"));
}

}  // namespace

void beginDiagram(QPainter& painter, int width, int height, bool enabled)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPointSize(12);
    painter.setFont(font);
    painter.setPen(diagramPen(Qt::darkGray, 1));
    painter.setBrush(diagramBackground(enabled));
    // Drawing one pixel short on the right and bottom keeps those edges of the frame inside the
    // device.
    painter.drawRect(0, 0, width - 1, height - 1);
}

QPixmap diagramCanvas(const QSize& size, bool enabled)
{
    QPixmap pixmap(size);
    pixmap.fill(diagramBackground(enabled));
    return pixmap;
}

KRVectorDiagram::KRVectorDiagram(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 200);
}

void KRVectorDiagram::setPower(double newP, double newQ)
{
    P = newP;
    Q = newQ;
    QPixmap pixmap = diagramCanvas(size(), isEnabled());
    drawImage(&pixmap);
    image = pixmap.toImage();
}

void KRVectorDiagram::paintEvent(QPaintEvent*)
{
    drawImage(this);
}

void KRVectorDiagram::drawImage(QPaintDevice* device)
{
    if (!device)
        return;
    const int w = device->width();
    const int h = device->height();
    const int cx = w / 2;
    const int cy = h / 2;
    // All sizes are twelfths of the device. For 240 x 240, k is 20, the circle's radius is 80 and
    // the axes run from 20 to 220.
    const int kx = w / 12;
    const int ky = h / 12;
    const int rx = 4 * kx;
    const int ry = 4 * ky;
    const int l = w - kx;

    QPainter painter(device);
    beginDiagram(painter, w, h, isEnabled());
    painter.drawEllipse(cx - rx, cy - ry, 2 * rx, 2 * ry);
    painter.drawLine(cx, ky, cx, h - ky);
    painter.drawLine(kx, cy, l, cy);
    painter.drawLine(cx, ky, cx - 3, ky + 7);
    painter.drawLine(cx, ky, cx + 3, ky + 7);
    painter.drawLine(l - 7, cy - 3, l, cy);
    painter.drawLine(l - 7, cy + 3, l, cy);

    painter.setPen(diagramPen(QColor(230, 230, 230), 1));
    const int ox = cx + 2 * kx;
    const int oxl = cx - 2 * kx;
    const int oy = cy - 2 * ky;
    const int oyl = cy + 2 * ky;
    painter.drawText(QRect(QPoint(ox - 10, oy - 10), QPoint(ox + 39, oy + 39)), 0, tr("I"));
    painter.drawText(QRect(QPoint(oxl, oy - 10), QPoint(oxl + 49, oy + 39)), 0, tr("II"));
    painter.drawText(QRect(QPoint(oxl, oyl - 10), QPoint(oxl + 49, oyl + 39)), 0, tr("III"));
    painter.drawText(QRect(QPoint(ox - 10, oyl - 10), QPoint(ox + 39, oyl + 39)), 0, tr("IV"));

    painter.setPen(diagramPen(Qt::red, 2));
    painter.drawText(QRect(QPoint(cx + 5, ky - 5), QPoint(cx + 104, ky + 94)), 0, tr("Q"));
    painter.drawText(QRect(QPoint(l - 5, cy), QPoint(l + 94, cy + 99)), 0, tr("P"));

    // The zero vector has no direction; an arrow at a made-up angle would mislead.
    if (P == 0 && Q == 0)
        return;
    const double s = std::sqrt(P * P + Q * Q);
    double g = std::acos(std::fabs(P) / s) * 180 / M_PI;
    if (P < 0)
        g = 180 - g;
    const double alpha = Q >= 0 ? g : -g;

    painter.translate(cx, cy);
    // Qt's y axis points down, so a positive rotation turns clockwise; rotating by -alpha sends a
    // positive Q upward.
    painter.rotate(-alpha);
    painter.drawLine(0, 0, rx, 0);
    painter.drawLine(rx - 7, -3, rx, 0);
    painter.drawLine(rx - 7, 3, rx, 0);
    painter.translate(rx, 0);
    // Undoes the turn at the vector's tip, so the label stands upright and sits on the side away
    // from the Q axis.
    painter.rotate(alpha);
    const int left = P < 0 ? -10 : 10;
    const int top = Q != 0 ? -10 : 0;
    painter.drawText(QRect(QPoint(left, top), QPoint(left + 99, top + 99)), 0, tr("I"));
}
