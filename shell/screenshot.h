// Screenshots: the top-left 320 x 200 pixels of the screen as raw 24-bit
// colour in "ss<category>-<level>-<n>.raw", never overwriting an earlier one.
#pragma once

// Takes one shot and waits until no key is down, so one press is one file.
void TakeScreenshot();
