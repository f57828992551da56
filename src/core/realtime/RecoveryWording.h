#pragma once
// What the program asks at start about a run that a program before it left
// unsaved in the recovery folder.

#include "realtime/LeftOverRuns.h"

#include <QString>

namespace RecoveryWording {

// Whether to open the left-over run; a run saved part of the way names only
// the samples after its last save.
QString offerQuestion(const RealTimeRecovery::LeftOver& leftOver);
// Whether to delete the left-over run's samples.
QString discardQuestion(const RealTimeRecovery::LeftOver& leftOver);

} // namespace RecoveryWording
