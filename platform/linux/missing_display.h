// The one line that a start which needs a screen prints when it cannot reach one.
#pragma once

namespace veloria {

// On standard error: which display could not be opened ($DISPLAY), or that none is set.
void ReportMissingDisplay();

}  // namespace veloria
