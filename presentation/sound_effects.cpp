#include "presentation/sound_effects.h"

#include "platform/sound.h"
#include "shell/main_flow.h"

void PlayEffect(int effect) {
    if (soundEnabled) {
        plat::PlayEffectSound(effect);
    }
}
