#pragma once

// Where the tests of settings pages find a page's fields, and whether one is marked as the user's
// change; shared by the page tests and the whole-program tests that drive the same pages.

#include "settingspages/krconfigureinterfacewidget.h"
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "widgets/krdoublenamedspinboxwidget.h"

#include <QFont>
#include <QWidget>

namespace pagefields {

inline bool bold(const QWidget* widget)
{
    return widget->font().weight() == QFont::Bold;
}

template <class Page> Page* as(QWidget* page)
{
    return static_cast<Page*>(page);
}

// The network-limits page's voltage excess (0) or drop (1) limit.
inline KRDoubleNamedSpinBoxWidget* limitBox(QWidget* page, int index)
{
    auto* limits = as<KRControlElectricParametersWidget>(page);
    return index == 0 ? limits->fixingExcessVoltageWidget : limits->fixingDropVoltageWidget;
}

// A push setup channel's panel by its object name.
inline KRConfigureInterfaceWidget* channel(QWidget* page, const char* name)
{
    return page->findChild<KRConfigureInterfaceWidget*>(QLatin1String(name));
}

} // namespace pagefields
