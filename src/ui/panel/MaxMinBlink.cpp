// Blinks the front panel's MAX and MIN marks.
#include "panel/MaxMinBlink.h"

#include "panel/UPanel.h"

void MaxMinBlink::MaxMinTimerTimer(TfrmPanel* frontPanel)
{
    InMaxMinTimer = true;
    BlinkPhase = !BlinkPhase;
    if (frontPanel)
        frontPanel->showMaxMinMarks(BlinkPhase);
    InMaxMinTimer = false;
}
