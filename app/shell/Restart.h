// Starting the program again after the user agreed to the restart question: the new copy starts
// once this one has closed its window (so that it does not find it and hand over to it).
#pragma once

// Remembers that a new copy is to start on `tab` when the message loop ends.
void RequestRestart(int tab);
// Starts that copy, when one was asked for; false when it could not be started.
bool RestartIfRequested();
