#include "meter-settings/loadcontrolresult.h"

LoadControlResult::~LoadControlResult() = default;
