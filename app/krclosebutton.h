#pragma once

#include <QPushButton>

// A tab's close button; it is named after its tab, so its signal tells which tab to close.
class KRCloseButton : public QPushButton
{
    Q_OBJECT

public:
    KRCloseButton(const QIcon& icon, const QString& text, QWidget* parent);

signals:
    void clickedButton(bool flag, QString objectName);

public slots:
    void emitClickedSignal(bool checked);
};
