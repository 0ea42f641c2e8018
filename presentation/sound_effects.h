// Sound effects 1..24.
#pragma once

// Plays effect n from its start; does nothing while sound is switched off.
void PlayEffect(int effect);
