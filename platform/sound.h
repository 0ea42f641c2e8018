// Sound family. So far only what the game reports: which effect it plays.
// The sound device with its buffers comes with the sound player.
#pragma once

namespace plat {

// Effect 1..24 starts from its beginning. The headless back end records
// it (plat::headless::PlayedEffects()); the SDL back end plays nothing yet.
void PlayEffectSound(int effect);

}  // namespace plat
