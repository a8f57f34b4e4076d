/*
 * Collects a one-sheet workbook in memory and writes it with libxlsxwriter on saveAs. write,
 * setColumnWidth and insertImage only record cells, widths and PNG data. saveAs builds the sheet
 * from that data, lets cells that look alike share one library format, and then moves the finished
 * file over the target. Cell names become 1-based rows and columns, which saveAs lowers by one for
 * the library; image anchors pass to it unchanged. A failed save leaves its reason for
 * errorString.
 */
#include "readingpages/xlsxdocument.h"

#include "files/filemode.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <tuple>

namespace {

uint8_t borderOf(XlsxFormat::BorderStyle style)
{
    switch (style) {
    case XlsxFormat::BorderThin:
        return LXW_BORDER_THIN;
    case XlsxFormat::BorderMedium:
        return LXW_BORDER_MEDIUM;
    default:
        return LXW_BORDER_NONE;
    }
}

uint8_t horizontalOf(XlsxFormat::HorizontalAlignment alignment)
{
    switch (alignment) {
    case XlsxFormat::AlignLeft:
        return LXW_ALIGN_LEFT;
    case XlsxFormat::AlignHCenter:
        return LXW_ALIGN_CENTER;
    case XlsxFormat::AlignRight:
        return LXW_ALIGN_RIGHT;
    default:
        return LXW_ALIGN_NONE;
    }
}

uint8_t verticalOf(XlsxFormat::VerticalAlignment alignment)
{
    switch (alignment) {
    case XlsxFormat::AlignTop:
        return LXW_ALIGN_VERTICAL_TOP;
    case XlsxFormat::AlignVCenter:
        return LXW_ALIGN_VERTICAL_CENTER;
    case XlsxFormat::AlignBottom:
        return LXW_ALIGN_VERTICAL_BOTTOM;
    default:
        return LXW_ALIGN_NONE;
    }
}

QString failure(const char* text)
{
    return QCoreApplication::translate("XlsxDocument", text);
}

// The PNG without its pixel-density chunk. The workbook library sizes a picture as pixels x 96 / dpi,
// and Qt writes the screen's density into every image; without the chunk a picture keeps its
// own pixel size on every screen.
QByteArray withoutDensity(const QByteArray& png)
{
    // A PNG is an 8-byte signature followed by chunks, each a 4-byte big-endian length, a 4-byte
    // type, the data and a 4-byte CRC, hence 12 + length; an IHDR chunk with 13 data bytes takes
    // 25. Chunks are copied whole, so their CRCs stay valid.
    const int signature = 8;
    QByteArray out = png.left(signature);
    int pos = signature;
    while (pos + 12 <= png.size()) {
        const quint32 length = (quint32(quint8(png[pos])) << 24) | (quint32(quint8(png[pos + 1])) << 16)
                               | (quint32(quint8(png[pos + 2])) << 8) | quint32(quint8(png[pos + 3]));
        // If a length runs past the end, the input is returned unchanged. The same happens when
        // bytes are left over after the last whole chunk.
        if (length > quint32(png.size() - pos - 12))
            return png;
        const int chunk = 12 + int(length);
        if (png.mid(pos + 4, 4) != "pHYs")
            out += png.mid(pos, chunk);
        pos += chunk;
    }
    return pos == png.size() ? out : png;
}

}  // namespace

bool XlsxDocument::write(const QString& cell, const QVariant& value, const XlsxFormat& format)
{
    // Allows up to three capital letters and a row from 1 to 9999999 with no leading zero, so
    // lower case, "A0" and "$A$1" are refused.
    static const QRegularExpression name(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch match = name.match(cell);
    if (!match.hasMatch())
        return false;
    int column = 0;
    for (QChar letter : match.captured(1))
        column = column * 26 + (letter.unicode() - 'A' + 1);
    // Every value is kept as text and later written as a string cell, numbers included.
    cells.append({match.captured(2).toInt(), column, value.toString(), format});
    return true;
}

void XlsxDocument::setColumnWidth(int column, double width)
{
    // A later width for the same column replaces the earlier one.
    widths.insert(column, width);
}

double XlsxDocument::columnWidth(int column) const
{
    return widths.value(column, defaultColumnWidth);
}

bool XlsxDocument::insertImage(int row, int column, const QImage& image)
{
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    images.append({row, column, withoutDensity(png)});
    return true;
}

double XlsxDocument::rowHeight(int) const
{
    return defaultRowHeight;
}

bool XlsxDocument::saveAs(const QString& fileName)
{
    error.clear();
    const QFileInfo target(fileName);
    // The part file lies in the target's folder, so the final rename stays within one file system;
    // until autoRemove is turned off, the object deletes the file on every early return.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!part.open()) {
        error = failure(QT_TRANSLATE_NOOP("XlsxDocument", "папка недоступна для записи"));
        return false;
    }
    // The workbook is written into this file, which keeps the mode it is given here.
    filemode::takeOver(part.handle(), target.absoluteFilePath());
    // The handle is closed because the library opens the file by its name.
    part.close();
    const QByteArray partName = QFile::encodeName(part.fileName());

    lxw_workbook* workbook = workbook_new(partName.constData());
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook, nullptr) : nullptr;
    if (!sheet) {
        if (workbook)
            workbook_close(workbook);
        error = failure(QT_TRANSLATE_NOOP("XlsxDocument", "недостаточно памяти"));
        return false;
    }
    QMap<std::tuple<int, int, int>, lxw_format*> formats;
    for (const Cell& cell : cells) {
        const auto key =
            std::make_tuple(int(cell.format.border), int(cell.format.horizontal), int(cell.format.vertical));
        // Cells with the same border and alignments share one format; a missing key yields null,
        // which leads to a new format.
        lxw_format* format = formats.value(key);
        if (!format) {
            format = workbook_add_format(workbook);
            format_set_border(format, borderOf(cell.format.border));
            // General alignment sets nothing, so the library's default applies.
            if (cell.format.horizontal != XlsxFormat::AlignHGeneral)
                format_set_align(format, horizontalOf(cell.format.horizontal));
            if (cell.format.vertical != XlsxFormat::AlignVGeneral)
                format_set_align(format, verticalOf(cell.format.vertical));
            formats.insert(key, format);
        }
        worksheet_write_string(sheet, lxw_row_t(cell.row - 1), lxw_col_t(cell.column - 1),
                               cell.text.toUtf8().constData(), format);
    }
    for (auto width = widths.cbegin(); width != widths.cend(); ++width)
        worksheet_set_column(sheet, lxw_col_t(width.key() - 1), lxw_col_t(width.key() - 1), width.value(), nullptr);
    for (const Image& image : images)
        worksheet_insert_image_buffer(sheet, lxw_row_t(image.row), lxw_col_t(image.column),
                                      reinterpret_cast<const unsigned char*>(image.png.constData()),
                                      size_t(image.png.size()));

    // Closing the workbook is the step that writes the whole file.
    if (workbook_close(workbook) != LXW_NO_ERROR) {
        error = failure(QT_TRANSLATE_NOOP("XlsxDocument", "файл не удалось записать"));
        return false;
    }
    // The complete workbook replaces the target in one step.
    if (std::rename(partName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = failure(QT_TRANSLATE_NOOP("XlsxDocument", "файл занят или на его месте папка"));
        return false;
    }
    // After the rename the part's name no longer exists, so the object must not try to remove it.
    part.setAutoRemove(false);
    return true;
}
