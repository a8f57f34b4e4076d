/*
 * Defines the out-of-line destructor of the factory-mode result.
 */
#include "meter-settings/ressetfactorymoderesult.h"

RessetFactoryModeResult::~RessetFactoryModeResult() = default;
