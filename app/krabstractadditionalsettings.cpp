/*
 * Each polymorphic class gets one out-of-line destructor, so its virtual table is emitted in this
 * file.
 */
#include "app/krabstractadditionalsettings.h"

KRAbstractAdditionalSettings::~KRAbstractAdditionalSettings() = default;
KRAccessLevelSettings::~KRAccessLevelSettings() = default;
KRMeterSettings::~KRMeterSettings() = default;
KRCountTariffSettings::~KRCountTariffSettings() = default;
