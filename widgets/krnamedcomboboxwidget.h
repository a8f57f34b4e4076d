#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;

// A framed title over one combo box. Designer forms fill it through its properties; writing
// "items" appends to the items already there.
class KRNamedComboBoxWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ title WRITE setTitle)
    Q_PROPERTY(QStringList items READ items WRITE addItems)

public:
    explicit KRNamedComboBoxWidget(QWidget* parent = nullptr);
    ~KRNamedComboBoxWidget() override;

    QString title() const;
    QStringList items() const;

    QLabel* titleLabel = nullptr;
    QComboBox* comboBox = nullptr;

signals:
    void currentIndexChanged(int index);

public slots:
    void setTitle(QString text);
    void addItem(QString text);
    void addItems(QStringList list);
    void setCurrentText(QString text);
    void setCurrentIndex(int index);
    void removeItem(int index);
};
