/*
 * The destructor is defined out of line, so deleting through an AbstractResult pointer runs the
 * derived destructors.
 */
#include "dispatch/abstractresult.h"

AbstractResult::~AbstractResult() = default;
