#pragma once

#include <QComboBox>

class QPixmap;

// Paints a colour swatch: the named colour framed by a black line on the outermost pixels.
void drawRectangel(QPixmap& pixmap, const QString& colorName);
// The swatch size beside a colour name: S x (S - 5), S being a combo box's small icon size.
QSize swatchSize(const QStyle* style);

// The toolkit's named colours, each with its swatch, for the colour cells of the day profiles.
class KRColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit KRColorComboBox(QWidget* parent);
    ~KRColorComboBox() override;

    // Adds a name the list lacks (one read from a file) in front, so the cell's colour stays shown.
    void addColorName(const QString& colorName);

private:
    void insertColor(int position, const QString& colorName);
};
