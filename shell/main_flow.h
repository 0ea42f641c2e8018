// The program's entry, the flow between the screens and one frame of play.
#pragma once

#include <cstdint>

// Flow state: 0 a level is being played, 1 back to the category menu,
// 2 the level is over (time up, everybody out, or Escape).
extern int flowState;           // 1 at start
extern int quitFlag;            // the outer loop ends when it is set
extern int savedButton;         // skill (0..7) to return to after pause or fast forward
extern int allOutCounter;       // frames since every creature was released and none is left
extern int edgeScrollSpeed;     // 0..100, grows while the cursor rests on a side edge
// 0 no mouse button held; 1 the held button has been used; 2 the left
// button is dragging on the minimap.
extern int buttonLatch;
extern int nukeRunning;         // 1 while the nuke lights one fuse after another
extern uint32_t nextFrameTime;  // tick count at which the next frame may begin
extern int soundEnabled;        // 1 at start
extern int musicEnabled;        // 1 at start

// Frame period of play, in milliseconds.
constexpr uint32_t framePeriod = 16;

// Start-up, the outer loop of menu, level and results, the final clean-up
// and shutdown. Returns the exit code (0), also after a fatal error.
int GameMain();

// What GameMain runs inside its catch: start-up, the outer loop and the
// final clean-up. Returns 0 when start-up could not make the window, 1
// after the player quit; a fatal error (or the window being closed) leaves
// by ProgramEnd.
int RunGame();

// The level start (black palette, first draw, fade in, counters, music
// track, start effect; flow state 0) and the level end (fade out, music
// stopped, no hovered creature), as the outer loop runs them around the
// frames of a level.
void StartLevel();
void EndLevel();

// One frame of play, ending with the wait for the next frame time.
void PlayFrame();

// The music track of a level: ((category * 30 + level - 1) mod 15) + 2.
int LevelMusicTrack(int category, int levelNumber);

// Back to the values at program start (for tests).
void ResetFlowState();
