// Control of the headless back end: used by tests, benchmarks, trudsim and
// the data tools to script input, inject device failures and look at what
// the display shows. Game code never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"

namespace plat::headless {

// Back to a fresh machine: no window or devices, clock at `startTick`, no
// faults, no refused modes, all keys up, no queued input or messages.
// Objects still alive from before are leaked on purpose (tests that ended in
// a fatal error may hold them); call only between runs.
void Reset(uint32_t startTick = 1000);

// ---- failures -------------------------------------------------------------------
// The `occurrence`-th call from now (1 = the next one) of the named
// operation answers `code` and does nothing. Operation names are the
// function names of display.h and input.h without the namespace, e.g.
// "DeviceCreateSurface", "SurfaceQueryInterface", "DeviceSetCooperativeLevel",
// "SurfaceSetPalette", "InputCreateDevice", "CreateEventHandle" (which then
// returns nullptr), "CreateGameWindow" (likewise).
void InjectFault(const std::string& operation, int occurrence, Result code);
// Setting this display mode answers DDERR_INVALIDMODE.
void RefuseDisplayMode(int width, int height);
// How often an operation has been called since Reset.
int CallCount(const std::string& operation);
// Objects currently alive (created and not yet fully released), by kind:
// "Device", "Surface", "Clipper", "Palette", "InputSystem", "InputDevice",
// "EventHandle", "Window".
int LiveObjects(const std::string& kind);

// ---- clock ------------------------------------------------------------------------
void AdvanceClock(uint32_t ms);

// ---- keyboard and mouse ---------------------------------------------------------------
void SetKey(int dik, bool down);
void ReleaseAllKeys();
// Queue one buffered mouse record (DIMOFS_X with a signed step, DIMOFS_BUTTON0
// with 0x80 or 0, ...). Only an acquired mouse receives records.
void QueueMouseRecord(uint32_t ofs, int32_t data);
// Records queued and not yet read.
int QueuedMouseRecords();
// The next read of that device answers DIERR_INPUTLOST `times` times.
void LoseInput(DeviceKind kind, int times = 1);
// Keyboard reads fail (not DIERR_INPUTLOST) until set back to false.
void SetKeyboardUnreadable(bool unreadable);

// ---- window ---------------------------------------------------------------------------
// Pointer messages, coordinates in display pixels.
void PointerMove(int x, int y);
void PointerButton(int button, bool down);   // 0 left, 1 right
// The player closes the window: WM_DESTROY reaches the window procedure at
// the next PeekMessage drain.
void CloseWindow();
// Runs before every keyboard state read, mouse data read and message peek,
// so a script can feed input at the moment the game asks for it.
using InputHook = void (*)(void* context);
void SetInputHook(InputHook hook, void* context);

// ---- sound ------------------------------------------------------------------------------
// Every effect number the game started since the last clear or Reset.
const std::vector<int>& PlayedEffects();
void ClearPlayedEffects();
// Every sound buffer started since Reset: its channel (the buffer's index
// in its device, 0 for the first one made) and the byte it started from.
struct SoundPlay {
    int channel = 0;
    uint32_t from = 0;
    bool operator==(const SoundPlay&) const = default;
};
const std::vector<SoundPlay>& SoundPlays();
// Sound objects alive: "SoundDevice" or "SoundBuffer". Fault names are the
// function names of sound.h ("DirectSoundCreate", "SoundCreateBuffer",
// "SoundBufferLock", ...).
int LiveSoundObjects(const std::string& kind);
// The samples (as last unlocked) and the capability flags of the n-th sound
// buffer made since Reset (1 = the first); empty and 0 if there is none.
std::vector<uint8_t> SoundBufferSamples(int serial);
uint32_t SoundBufferFlags(int serial);
// No sound devices or buffers, nothing recorded (part of Reset).
void ResetSound();

// ---- display --------------------------------------------------------------------------
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;          // width * height palette indices
    PaletteEntry palette[256] = {};
};
int DisplayWidth();                        // of the mode set, 0 before
int DisplayHeight();
int FlipCount();
int PaletteChangeCount();                 // SetEntries on the primary's palette
// What the screen shows now: the primary surface through its palette.
Frame CaptureScreen();
// Any surface's pixels, with the palette attached to it (zeros if none).
Frame CaptureSurface(Surface* surface);
// Writes an 8-bit frame as an RGB PNG; false on failure.
bool WritePng(const Frame& frame, const std::string& path);
// Writes width x height pixels of red, green, blue bytes as an RGB PNG.
bool WriteRgbPng(int width, int height, const std::vector<uint8_t>& rgb, const std::string& path);

}  // namespace plat::headless
