#include "meter-settings/datetimeresult.h"

DateTimeResult::~DateTimeResult() = default;
