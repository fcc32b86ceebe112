#pragma once

// Whether a second thread would find a core of its own right now: the
// machine has more cores than tasks ready to run (this one among them).
// Where every core is taken, a second thread only adds its own cost.
bool idleCoreNow();
