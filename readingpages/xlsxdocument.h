#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// The look of one cell: the same border on all four sides and the two alignments.
class XlsxFormat
{
public:
    enum BorderStyle { BorderNone, BorderThin, BorderMedium };
    enum HorizontalAlignment { AlignHGeneral, AlignLeft, AlignHCenter, AlignRight };
    enum VerticalAlignment { AlignVGeneral, AlignTop, AlignVCenter, AlignBottom };

    void setBorderStyle(BorderStyle style) { border = style; }
    void setHorizontalAlignment(HorizontalAlignment alignment) { horizontal = alignment; }
    void setVerticalAlignment(VerticalAlignment alignment) { vertical = alignment; }

    BorderStyle border = BorderNone;
    HorizontalAlignment horizontal = AlignHGeneral;
    VerticalAlignment vertical = AlignVGeneral;
};

// A workbook of one sheet, kept in memory until saveAs writes it through libxlsxwriter. Rows and
// columns count from 1 as in cell names, except image anchors, which count from 0.
class XlsxDocument
{
public:
    // A text cell such as "B2"; false for a name that is no cell.
    bool write(const QString& cell, const QVariant& value, const XlsxFormat& format);
    void setColumnWidth(int column, double width);
    // The width set for the column, or the sheet's default.
    double columnWidth(int column) const;
    // The image at its own pixel size with its top-left corner at the anchor; false for a null image.
    bool insertImage(int row, int column, const QImage& image);
    // No row height is ever set: every row has the sheet's default in points.
    double rowHeight(int row) const;
    // Writes beside the target and replaces it only when the whole workbook was written, so a failed
    // save leaves an older file as it was. A new workbook is its owner's alone; one that replaces an
    // older file takes that file's mode. errorString() says why it failed.
    bool saveAs(const QString& fileName);
    QString errorString() const { return error; }

    static constexpr double defaultColumnWidth = 8.43;
    static constexpr double defaultRowHeight = 15;

private:
    struct Cell
    {
        int row;
        int column;
        QString text;
        XlsxFormat format;
    };
    struct Image
    {
        int row;
        int column;
        QByteArray png;
    };

    QList<Cell> cells;
    QMap<int, double> widths;
    QList<Image> images;
    QString error;
};
