/*
 * Declares the two-combo-box widget. Its title label and both boxes are public pointers filled in
 * by the constructor. Its three properties map onto the title text and the two boxes' item lists,
 * and two signals carry each box's current index out.
 */
#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;

// A framed title over two combo boxes, one above the other. Writing "itemsTop" or
// "itemsBottom" appends to the items already there.
class KRDoubleNamedComboBoxWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ title WRITE setTitle)
    Q_PROPERTY(QStringList itemsTop READ itemsTop WRITE addItemsTopComboBox)
    Q_PROPERTY(QStringList itemsBottom READ itemsBottom WRITE addItemsBottomComboBox)

public:
    explicit KRDoubleNamedComboBoxWidget(QWidget* parent = nullptr);
    ~KRDoubleNamedComboBoxWidget() override;

    QString title() const;
    QStringList itemsTop() const;
    QStringList itemsBottom() const;
    // Shared by the two item getters; it reads whichever QComboBox it is given, not only this
    // widget's.
    QStringList itemsComboBox(QComboBox* comboBox) const;

    // Public so that callers and tests can reach the parts directly; these are null only until the
    // constructor has run.
    QLabel* titleLabel = nullptr;
    QComboBox* topComboBox = nullptr;
    QComboBox* bottomComboBox = nullptr;

signals:
    // Carries the top box's new index, which is -1 once the box is empty.
    void topCurrentIndexChanged(int index);
    void bottomCurrentIndexChanged(int index);

public slots:
    void setTitle(QString text);
    void addItemTopComboBox(QString text);
    // Writer of itemsTop. Because it appends rather than replaces, reading the property after a
    // write gives the old items followed by the new ones.
    void addItemsTopComboBox(QStringList list);
    void addItemBottomComboBox(QString text);
    void addItemsBottomComboBox(QStringList list);
    void currentTopComboBoxText(QString text);
    void currentTopComboBoxIndex(int index);
    void currentBottomComboBoxText(QString text);
    void currentBottomComboBoxIndex(int index);
};
