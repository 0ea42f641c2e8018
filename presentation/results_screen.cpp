/*
 * Builds the results page on top of an archive picture, then shows it until the player responds.
 * All text goes onto screenImageSurface before it is copied and flipped, so the page fades in
 * complete. The level, title and counts are read from the level state, while the time left and
 * shortfall come from the caller and steer only the verdict. ChooseVerdict reads no shared state
 * and depends on its arguments alone.
 */
#include "presentation/results_screen.h"

#include <cstdio>
#include <cstring>

#include "levels/level_state.h"
#include "presentation/text.h"
#include "shell/d3a.h"
#include "shell/display.h"
#include "shell/palette.h"
#include "shell/window_input.h"

namespace {

constexpr const char* msgNoScreens = "unable to open file";

// The remarks for a level that ended short of, exactly at or beyond the
// number to save, by level number modulo 3.
constexpr Verdict exactVerdicts[3] = {
    {"Cuttin' It Close, eh Hotshot?", nullptr},
    {"Right on target dude.", "Keep up the good work."},
    {"What a beautiful display", "of Trudgel control."},
};
constexpr Verdict beyondVerdicts[3] = {
    {"Nice Job, a Little Too Nice.", "Next Time Don't Save So Many."},
    {"Absolutely Fabulous!", "You're Pretty Good."},
    {"Cool Man!", "You Did A Fantastic Job."},
};
constexpr Verdict farShortVerdicts[3] = {
    {"Darn, You Didn't Quite Make It.", "Next Time Don't Be So Stupid."},
    {"You Really Screwed That One Up.", "Maybe You Should Ask For Help."},
    {"Oops! You Didn't Save Enough.", "Time To Rethink You're Strategy."},
};
constexpr Verdict timeShortVerdict = {"Time Ran Out.", "Next Time, Move Quicker."};
constexpr Verdict timeMadeVerdict = {"Time Ran Out.", "But You Still Made It."};
constexpr Verdict noneSavedVerdict = {"Not A Single Trudgel Saved.",
                                      "I Hope You Nuked That Level."};
constexpr Verdict closeVerdict = {"You Were Close.", "Maybe You'll Make It Next Time."};

void DrawLine(int y, const char* line) { text.DrawString(0, y, screenImageSurface, line, 1); }

}  // namespace

// The tests run from the strongest reason to the weakest and the first match wins, so their order
// is part of the result.
Verdict ChooseVerdict(int timeLeft, int shortfall, int saved, int levelNumber) {
    // A negative level number still picks one of the three remarks.
    const int pick = ((levelNumber % 3) + 3) % 3;
    // Running out of time outranks the rest: with nobody saved and 10 still needed, the remark is
    // about time, not about saving none.
    if (timeLeft == 0) {
        return shortfall > 0 ? timeShortVerdict : timeMadeVerdict;
    }
    if (saved == 0) {
        return noneSavedVerdict;
    }
    if (shortfall == 0) {
        return exactVerdicts[pick];
    }
    if (shortfall < 0) {
        return beyondVerdicts[pick];
    }
    // Shortfall is 1 or more here, so 1 to 4 count as close: 47 saved of 50 needed gives 3. From 5
    // on, the remark depends on the level number.
    if (shortfall < 5) {
        return closeVerdict;
    }
    return farShortVerdicts[pick];
}

// The shortfall must match numberToSave minus savedCount, since both of those are printed above
// the verdict.
void ResultsScreen(int timeLeft, int shortfall) {
    ReadArchivePicture("wscreens.d3a", msgNoScreens, screenImageSurface, 1);

    char line[96];
    std::snprintf(line, sizeof(line), "%s Level %d", CategoryName(currentCategory),
                  static_cast<int>(currentLevel));
    DrawLine(0, line);
    // The extra zeroed byte ends the string even when the title fills levelTitle with no
    // terminator.
    char title[sizeof(levelTitle) + 1] = {};
    std::memcpy(title, levelTitle, sizeof(levelTitle));
    DrawLine(15, title);
    std::snprintf(line, sizeof(line), "You Saved %d out of %d.", static_cast<int>(savedCount),
                  static_cast<int>(totalToRelease));
    DrawLine(40, line);
    std::snprintf(line, sizeof(line), "You Needed %d.", static_cast<int>(numberToSave));
    DrawLine(55, line);
    const Verdict verdict = ChooseVerdict(timeLeft, shortfall, savedCount, currentLevel);
    DrawLine(80, verdict.first);
    // The second line is missing only for an exact result on a level number divisible by three,
    // such as level 6.
    if (verdict.second != nullptr) {
        DrawLine(95, verdict.second);
    }
    DrawLine(180, "Click To Continue");

    CopySurface(0);
    FlipScreen();
    FadeIn(10, 4);
    WaitForKeyOrButton();
    FadeOut(10, 4);
}
