// Renders both vector diagrams into images and probes pixels: the power vector's direction by
// quadrant, the phase voltages at 0, 120 and 240 degrees, current lengths with and without scaling,
// what absent values draw, and the disabled background; and the phase angle function as a table.
#include "readingpages/krvectordiagram.h"
#include "readingpages/krvectordiagrammbyphase.h"

#include "testregistry.h"

#include <QtTest>

#include <cmath>
#include <functional>

namespace {

using Colour = std::function<bool(QRgb)>;

// The thresholds accept antialiased shades. gray takes any near-neutral pixel with red below 200,
// so black also passes as gray but white never does.
const Colour red = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; };
const Colour green = [](QRgb c) { return qGreen(c) > 80 && qRed(c) < 60 && qBlue(c) < 60; };
const Colour black = [](QRgb c) { return qRed(c) < 50 && qGreen(c) < 50 && qBlue(c) < 50; };
const Colour gray = [](QRgb c) { return qRed(c) < 200 && qAbs(qRed(c) - qGreen(c)) < 20 && qAbs(qRed(c) - qBlue(c)) < 20; };

// Whether a pixel of the colour lies within two pixels of the point (lines are antialiased).
bool near(const QImage& image, QPointF point, const Colour& colour)
{
    // Checks a 5x5 window around the rounded point, 25 pixels. Pixels outside the image are
    // skipped.
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const QPoint p(qRound(point.x()) + dx, qRound(point.y()) + dy);
            if (image.valid(p) && colour(image.pixel(p)))
                return true;
        }
    }
    return false;
}

// The point at a distance from the origin in a direction given in degrees clockwise from up.
QPointF along(QPointF origin, double degrees, double distance)
{
    const double radians = degrees * M_PI / 180;
    // Image y grows downward, hence -cos. For example, along((150,150), 90, 60) is (210,150), and
    // along((150,150), 0, 60) is (150,90).
    return origin + QPointF(std::sin(radians) * distance, -std::cos(radians) * distance);
}

template <class Diagram>
QImage render(Diagram& diagram)
{
    // The image is never filled first, so drawImage must paint every pixel itself.
    // exportedImageIsWhollyDrawn checks this.
    QImage image(300, 300, QImage::Format_RGB32);
    diagram.drawImage(&image);
    return image;
}

}  // namespace

// Lets QFETCH and addColumn carry the parameter struct in data rows.
Q_DECLARE_METATYPE(VectorDiagrammParameters)

class tst_KRVectorDiagram : public QObject
{
    Q_OBJECT

private slots:
    void anglePhase_data();
    void anglePhase();
    void powerVectorByQuadrant_data();
    void powerVectorByQuadrant();
    void zeroPowerDrawsNoVector();
    void imageFollowsSetPowerOnly();
    void disabledBackground();
    void exportedImageIsWhollyDrawn_data();
    void exportedImageIsWhollyDrawn();
    void phaseVoltages();
    void currentAngleAndLength_data();
    void currentAngleAndLength();
    void currentWithoutPowerHasNoAngle();
};

void tst_KRVectorDiagram::anglePhase_data()
{
    QTest::addColumn<float>("p");
    QTest::addColumn<float>("q");
    QTest::addColumn<double>("angle");
    // Every row matches atan2(q, p), with results in (-pi, pi]. The zero vector gives 0 rather
    // than an undefined angle.
    QTest::newRow("zero vector") << 0.0f << 0.0f << 0.0;
    QTest::newRow("negative P axis") << -1.0f << 0.0f << M_PI;
    QTest::newRow("fourth quadrant") << 1.0f << -1.0f << -M_PI / 4;
    QTest::newRow("first quadrant") << 1.0f << 1.0f << M_PI / 4;
    QTest::newRow("Q axis") << 0.0f << 5.0f << M_PI / 2;
    QTest::newRow("third quadrant") << -1.0f << -1.0f << -3 * M_PI / 4;
    QTest::newRow("lagging 30 degrees") << float(std::cos(M_PI / 6)) << 0.5f << M_PI / 6;
}

void tst_KRVectorDiagram::anglePhase()
{
    QFETCH(float, p);
    QFETCH(float, q);
    QFETCH(double, angle);
    // The 1e-6 tolerance allows for float inputs. On failure the message prints the angle actually
    // computed.
    QVERIFY2(std::fabs(getAnglePhase(p, q) - angle) < 1e-6, qPrintable(QString::number(getAnglePhase(p, q))));
}

void tst_KRVectorDiagram::powerVectorByQuadrant_data()
{
    QTest::addColumn<double>("P");
    QTest::addColumn<double>("Q");
    QTest::addColumn<double>("direction");  // degrees clockwise from up
    // P points right (90 degrees) and Q points up (0). The direction is 90 minus the angle in
    // degrees, so P = 2, Q = -2 gives -45 and a direction of 135.
    QTest::newRow("I: P = Q") << 1.0 << 1.0 << 45.0;
    QTest::newRow("II: import of reactive, export of active") << -500.0 << 500.0 << 315.0;
    QTest::newRow("III") << -3.0 << -3.0 << 225.0;
    QTest::newRow("IV") << 2.0 << -2.0 << 135.0;
    QTest::newRow("negative P axis") << -1.0 << 0.0 << 270.0;
    // Even a tiny P gives the full fixed length, reaching 97 pixels.
    QTest::newRow("small values, fixed length") << 0.001 << 0.0 << 90.0;
}

void tst_KRVectorDiagram::powerVectorByQuadrant()
{
    QFETCH(double, P);
    QFETCH(double, Q);
    QFETCH(double, direction);
    KRVectorDiagram diagram;
    diagram.resize(300, 300);
    diagram.setPower(P, Q);
    const QImage image = render(diagram);
    const QPointF centre(150, 150);
    // The vector runs from the centre past 97 pixels and stops before 108, with nothing opposite
    // it. For 90 degrees the check beyond the tip is waived.
    QVERIFY(near(image, along(centre, direction, 60), red));
    QVERIFY(near(image, along(centre, direction, 97), red));
    QVERIFY(!near(image, along(centre, direction + 180, 60), red));
    QVERIFY(!near(image, along(centre, direction, 108), red) || direction == 90.0);
}

void tst_KRVectorDiagram::zeroPowerDrawsNoVector()
{
    KRVectorDiagram diagram;
    diagram.resize(300, 300);
    diagram.setPower(0, 0);
    const QImage image = render(diagram);
    int redInside = 0;
    // The scan square 55..244 around the centre keeps out the red axis letter near (162,35).
    for (int x = 55; x < 245; ++x) {
        for (int y = 55; y < 245; ++y)
            redInside += red(image.pixel(x, y)) ? 1 : 0;
    }
    QCOMPARE(redInside, 0);
    // The axes and their letters are there as always.
    QVERIFY(near(image, QPointF(150, 100), gray));
    // The gray axes run at least 50 pixels up and left of the centre.
    QVERIFY(near(image, QPointF(100, 150), gray));
    QVERIFY(near(image, QPointF(162, 35), red));
}

void tst_KRVectorDiagram::imageFollowsSetPowerOnly()
{
    KRVectorDiagram diagram;
    // The image is null until setPower draws it. It then has the widget's size.
    QVERIFY(diagram.image.isNull());
    diagram.resize(300, 300);
    diagram.setPower(1, 1);
    QCOMPARE(diagram.image.size(), QSize(300, 300));
    QVERIFY(near(diagram.image, along(QPointF(150, 150), 45, 60), red));
    // Changing P directly does not redraw, so the image still shows the 45-degree vector.
    diagram.P = -1;
    QVERIFY(near(diagram.image, along(QPointF(150, 150), 45, 60), red));
}

void tst_KRVectorDiagram::disabledBackground()
{
    KRVectorDiagram total;
    KRVectorDiagrammByPhase phases;
    total.resize(300, 300);
    phases.resize(300, 300);
    // The corner pixel (5,5) is background: white when enabled, F1 gray when disabled, for both
    // diagrams.
    QCOMPARE(render(total).pixel(5, 5), qRgb(255, 255, 255));
    QCOMPARE(render(phases).pixel(5, 5), qRgb(255, 255, 255));
    total.setEnabled(false);
    phases.setEnabled(false);
    QCOMPARE(render(total).pixel(5, 5), qRgb(0xF1, 0xF1, 0xF1));
    QCOMPARE(render(phases).pixel(5, 5), qRgb(0xF1, 0xF1, 0xF1));
    // The frame is drawn with the dark gray pen.
    QVERIFY(gray(render(total).pixel(0, 150)));
}

void tst_KRVectorDiagram::exportedImageIsWhollyDrawn_data()
{
    QTest::addColumn<bool>("byPhase");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QRgb>("background");
    QTest::newRow("total power") << false << true << qRgb(255, 255, 255);
    QTest::newRow("phases") << true << true << qRgb(255, 255, 255);
    QTest::newRow("phases, disabled") << true << false << qRgb(0xF1, 0xF1, 0xF1);
}

// The frame's antialiased right and bottom edges cover their pixels only in part: drawn on memory
// that was never filled they kept a colour of whatever used it before, and each export differed.
void tst_KRVectorDiagram::exportedImageIsWhollyDrawn()
{
    QFETCH(bool, byPhase);
    QFETCH(bool, enabled);
    QFETCH(QRgb, background);
    KRVectorDiagram total;
    KRVectorDiagrammByPhase phases;
    // One reference handles resizing and enabling, whichever diagram the row picks.
    QWidget& diagram = byPhase ? static_cast<QWidget&>(phases) : total;
    diagram.resize(300, 300);
    diagram.setEnabled(enabled);
    VectorDiagrammParameters values;
    values.Pa = values.Pb = values.Pc = 1;
    values.Ia = values.Ib = values.Ic = 5;
    // An export redraws through the diagram's own setter and returns a copy of its image.
    const auto exportImage = [&] {
        if (byPhase)
            phases.setParameters(values);
        else
            total.setPower(1, 1);
        return byPhase ? phases.image : total.image;
    };
    const QImage first = exportImage().convertToFormat(QImage::Format_RGB32);
    // Other drawings of the same size in between, leaving their colours in freed memory.
    for (int i = 0; i < 8; ++i) {
        // Images of the same size are allocated and filled, so freed memory holds foreign colours
        // before the second export.
        QPixmap other(300, 300);
        other.fill(QColor(40 * i, 255 - 30 * i, 128));
        QImage drawn(300, 300, QImage::Format_RGB32);
        drawn.fill(QColor(255 - 30 * i, 60, 40 * i));
    }
    const QImage second = exportImage().convertToFormat(QImage::Format_RGB32);
    // The second export equal to the first shows that no leftover memory appears in the image.
    QCOMPARE(second, first);

    // The reference is drawn onto an image filled with the row's background, so every pixel is
    // defined. Column 299 and row 299 are compared first, so a failure names the edge.
    QImage expected(300, 300, QImage::Format_RGB32);
    expected.fill(background);
    if (byPhase)
        phases.drawImage(&expected);
    else
        total.drawImage(&expected);
    for (int i = 0; i < 300; ++i) {
        QCOMPARE(first.pixel(299, i), expected.pixel(299, i));
        QCOMPARE(first.pixel(i, 299), expected.pixel(i, 299));
    }
    QCOMPARE(first, expected);
}

void tst_KRVectorDiagram::phaseVoltages()
{
    KRVectorDiagrammByPhase diagram;
    diagram.resize(300, 300);
    const QImage image = render(diagram);
    // The voltages start at (150,175), below the centre: A points up, B is 120 degrees clockwise,
    // C is 240.
    const QPointF origin(150, 175);
    for (double angle : {0.0, 120.0, 240.0}) {
        QVERIFY2(near(image, along(origin, angle, 140), gray), qPrintable(QString::number(angle)));
        // Midway between two phases, 100 pixels out, nothing is gray.
        QVERIFY(!near(image, along(origin, angle + 60, 100), gray));
    }
    // (150,30) lies 145 pixels above the origin, still on phase A's voltage line.
    QVERIFY(gray(image.pixel(150, 30)));
    // No currents: nothing coloured but the three voltage labels.
    QVERIFY(!near(image, along(origin, 0, 60), red));
}

void tst_KRVectorDiagram::currentAngleAndLength_data()
{
    QTest::addColumn<VectorDiagrammParameters>("input");
    QTest::addColumn<bool>("toScale");
    QTest::addColumn<QList<double>>("lengths");  // 0 for no vector
    // P = cos 30° and Q = 0.5 give an angle of 30 degrees, so each current is drawn 30 degrees
    // clockwise of its voltage.
    const double p = std::cos(M_PI / 6);
    VectorDiagrammParameters lagging;
    lagging.Pa = lagging.Pb = lagging.Pc = p;
    lagging.Qa = lagging.Qb = lagging.Qc = 0.5;
    lagging.Ia = lagging.Ib = lagging.Ic = 5;
    // Without scaling, every present current is 100 pixels long.
    QTest::newRow("30 degrees lagging, every phase") << lagging << false << QList<double>{100, 100, 100};
    VectorDiagrammParameters noA = lagging;
    noA.Ia = 0;
    // A zero current draws nothing, and the other phases keep their full length.
    QTest::newRow("no current in A, C still full") << noA << false << QList<double>{0, 100, 100};
    VectorDiagrammParameters scaled = lagging;
    scaled.Ia = 10;
    scaled.Ib = 5;
    scaled.Ic = 0;
    // To scale, the largest current (10) gets 100 pixels and the others are proportional: 5 gets
    // 50 and 0 gets nothing. Not to scale, every nonzero current gets 100.
    QTest::newRow("to scale: 10, 5, 0") << scaled << true << QList<double>{100, 50, 0};
    QTest::newRow("not to scale: 10, 5, 0") << scaled << false << QList<double>{100, 100, 0};
}

void tst_KRVectorDiagram::currentAngleAndLength()
{
    QFETCH(VectorDiagrammParameters, input);
    QFETCH(bool, toScale);
    QFETCH(QList<double>, lengths);
    KRVectorDiagrammByPhase diagram;
    diagram.resize(300, 300);
    // Set before setParameters, because that call draws the image.
    diagram.vectorsToScale = toScale;
    diagram.setParameters(input);
    const QImage image = diagram.image;
    const QPointF origin(150, 175);
    const Colour colours[] = {red, green, black};
    for (int phase = 0; phase < 3; ++phase) {
        // Each current lies 30 degrees clockwise of its voltage.
        const double direction = phase * 120 + 30;
        const QString where = QStringLiteral("phase %1").arg(phase);
        if (lengths[phase] == 0) {
            // A missing vector is checked 30 pixels out in the phase's colour.
            QVERIFY2(!near(image, along(origin, direction, 30), colours[phase]), qPrintable(where));
            continue;
        }
        // The vector is present at 60% of its length and 4 pixels short of its end. It is absent 6
        // pixels beyond the end and along the voltage itself.
        QVERIFY2(near(image, along(origin, direction, lengths[phase] * 0.6), colours[phase]), qPrintable(where));
        QVERIFY2(near(image, along(origin, direction, lengths[phase] - 4), colours[phase]), qPrintable(where));
        QVERIFY2(!near(image, along(origin, direction, lengths[phase] + 6), colours[phase]), qPrintable(where));
        QVERIFY2(!near(image, along(origin, direction - 30, lengths[phase] * 0.6), colours[phase]), qPrintable(where));
    }
}

// A phase current with no power values has no known angle; drawing it along its voltage would
// show a power factor of 1 that nobody measured.
void tst_KRVectorDiagram::currentWithoutPowerHasNoAngle()
{
    KRVectorDiagrammByPhase diagram;
    diagram.resize(300, 300);
    VectorDiagrammParameters input;
    // Ia has no P or Q, so no angle can be found. Phase B's Pb = 1 with Qb = 0 gives angle 0,
    // drawn along its voltage at 120 degrees.
    input.Ia = 5;
    input.Pb = 1;
    input.Ib = 5;
    diagram.setParameters(input);
    const QPointF origin(150, 175);
    QVERIFY(!near(diagram.image, along(origin, 0, 60), red));
    QVERIFY(near(diagram.image, along(origin, 120, 60), green));
}

KORVANE_TEST(tst_KRVectorDiagram)
#include "tst_krvectordiagram.moc"
