// Ctrl+C and a polite kill end the run between frames, so a save in progress finishes and nothing is left
// half-written; a second signal ends the program at once, as a user who presses Ctrl+C twice expects.
#pragma once

namespace kivo {

// Takes over SIGINT and SIGTERM for the rest of the process.
void CatchStopSignals();
// The signal that asked the program to stop, or 0.
int StopSignal();

}  // namespace kivo
