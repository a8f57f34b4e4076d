#include "meter-settings/controlelectricparametersresult.h"

ControlElectricParametersResult::~ControlElectricParametersResult() = default;
