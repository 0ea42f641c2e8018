// Sound on the SDL back end: nothing is played until the sound player
// with its effect buffers exists.
#include "platform/sound.h"

namespace plat {

void PlayEffectSound(int) {}

}  // namespace plat
