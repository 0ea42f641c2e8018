// Music tracks 1..17 through the sequencer.
#pragma once

extern int musicState;   // 0 closed, 1 opened, 2 playing

int LoadMusicTrack(int track);   // 1 when opened
void PlayMusic();
void StopMusic();
int MusicKeepAlive();            // 1 when the music had ended and was restarted

void ResetMusicState();
