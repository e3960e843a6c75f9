#pragma once
// One log line for a call into a neighbour that has not installed its entry
// yet: said once per call, so a lesson's log shows what could not be done
// without filling it.

namespace seam {

// "[seam] <owner>: <call> has no receiver in this build", once per pair.
void absentOnce(const char *owner, const char *call);

}  // namespace seam
