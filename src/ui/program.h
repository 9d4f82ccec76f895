#pragma once

// The program's start: the process set up, the main window shown, the event
// loop run. main() is this call alone, so that a test child that calls it
// starts exactly as the program does.
int runProgram(int argc, char *argv[]);
