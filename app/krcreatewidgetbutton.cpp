#include "app/krcreatewidgetbutton.h"

KRAbstractButton::KRAbstractButton(QWidget* parent, KRAbstractAdditionalSettings* settings)
    : QPushButton(parent), settings(settings)
{
}

KRAbstractButton::~KRAbstractButton() = default;
