#pragma once

// A signal that asks the program to stop (SIGTERM, SIGINT, SIGHUP), as the application's
// handler notes it. The event loop acts on the note by itself; work that runs without one
// (reading an invoice file on the command line) looks at it from its own loop through
// StopIfInterrupted, so that the signal is not left waiting until the work is done.

// Notes `signal` for StopIfInterrupted; safe in a signal handler.
void NoteInterruption(int signal) noexcept;

// When a signal has been noted, runs the action set for it, which ends the process; otherwise
// (and always while no action is set) returns at once. Call it on the window thread only.
void StopIfInterrupted();

// What StopIfInterrupted runs: the application sets it while it handles the signals, and
// clears it (nullptr) when it stops.
void SetInterruptionAction(void (*action)(int signal));
