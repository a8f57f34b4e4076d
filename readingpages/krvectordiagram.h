#pragma once

#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QWidget>

class QPaintDevice;
class QPainter;

// The angle of the vector (p, q) in radians, from -pi to pi; 0 for the zero vector.
float getAnglePhase(float p, float q);

// Shared by both diagrams: solid pens with flat caps and bevel joins.
QPen diagramPen(const QColor& color, int width);
// Antialiasing, 12-point text, the frame pen and the frame: white, or "#F1F1F1" while disabled.
void beginDiagram(QPainter& painter, int width, int height, bool enabled);
// The picture kept for the export, ready to draw on: filled with the background first, because the
// antialiased frame covers its right and bottom pixels only in part and a new pixmap's memory is
// whatever it was before.
QPixmap diagramCanvas(const QSize& size, bool enabled);

// The total power as one vector of fixed length in the P-Q plane. The screen always shows the
// current values; image keeps the drawing of the last setPower for the export.
class KRVectorDiagram : public QWidget
{
    Q_OBJECT

public:
    explicit KRVectorDiagram(QWidget* parent = nullptr);

    // Stores the values and renews image at the widget's present size; the screen follows at the
    // next paint.
    void setPower(double P, double Q);
    // Nothing happens for a null device. P and Q both 0 have no direction: no vector is drawn.
    void drawImage(QPaintDevice* device);

    double P = 0;
    double Q = 0;
    QImage image;

protected:
    void paintEvent(QPaintEvent* event) override;
};
