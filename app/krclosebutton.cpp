/*
 * Turns QPushButton::clicked into clickedButton carrying the button's object name, so one slot can
 * serve many buttons.
 */
#include "app/krclosebutton.h"

KRCloseButton::KRCloseButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    connect(this, &QPushButton::clicked, this, &KRCloseButton::emitClickedSignal);
}

void KRCloseButton::emitClickedSignal(bool checked)
{
    emit clickedButton(checked, objectName());
}
