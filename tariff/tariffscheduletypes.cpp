#include "tariff/tariffscheduletypes.h"

Schedule::~Schedule() = default;

ActiveSchedule::~ActiveSchedule() = default;

PassiveSchedule::~PassiveSchedule() = default;
