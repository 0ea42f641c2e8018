// Control of the headless sequencer, for tests: every music command string
// sent is recorded, the device answers success and reports "playing" from
// "play" on until the test ends the piece.
#pragma once

#include <string>
#include <vector>

namespace plat::headless {

// Every command string sent since the last clear, in order.
const std::vector<std::string>& MusicCommands();
void ClearMusicCommands();
// Whether a piece is open (from a successful "open" to "close").
bool MusicDeviceOpen();
// The piece that is playing reaches its end: status answers "stopped".
void EndMusicPiece();
// While set, "open" answers an error (no sequencer) and opens nothing.
void RefuseMusicOpen(bool refuse);
// Back to a fresh sequencer: nothing open, nothing recorded, opens allowed.
void ResetMusic();

}  // namespace plat::headless
