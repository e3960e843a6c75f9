#pragma once
// DPI awareness of a program, set once at its start (both programs).

// Asks for the given awareness level (1: system aware) through the user32
// functions looked up at run time; without them (as on Linux) nothing
// happens and Qt scales from the environment.
void setupDpiAwareness(int level);
