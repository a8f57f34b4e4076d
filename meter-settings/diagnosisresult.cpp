/*
 * Defines the diagnosis result's destructor out of line.
 */
#include "meter-settings/diagnosisresult.h"

DiagnosisResult::~DiagnosisResult() = default;
