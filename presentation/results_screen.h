// The results screen after a level: its name, how many were saved against
// how many were needed, and a two-line verdict.
#pragma once

// The verdict's two lines; `second` is nullptr for a verdict of one line.
struct Verdict {
    const char* first;
    const char* second;
};

// Chooses the verdict from the time left (the clock's minutes plus its
// seconds, 0 exactly when the time ran out), the shortfall (number to save
// minus saved count), the saved count and the level number.
Verdict ChooseVerdict(int timeLeft, int shortfall, int saved, int levelNumber);

// Shows the results of the level just played until a key or a mouse button
// is pressed and let go.
void ResultsScreen(int timeLeft, int shortfall);
