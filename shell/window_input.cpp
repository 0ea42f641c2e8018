// The window, its procedure and message pump, the keyboard and the mouse.

#include "shell/window_input.h"

#include <cstring>

#include "presentation/cursor.h"
#include "shell/display.h"
#include "shell/fatal_error.h"
#include "shell/startup.h"

plat::Window* gameWindow = nullptr;
uint8_t keyState[256] = {};
plat::InputSystem* inputSystem = nullptr;
plat::InputDevice* keyboardDevice = nullptr;
plat::InputDevice* mouseDevice = nullptr;
plat::EventHandle* mouseEvent = nullptr;

namespace {

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}

// Mouse input mode 2: the pointer's display position becomes the cursor
// position in 320 x 200 screen space. In the 240-line modes the screen
// lines are squeezed into the 200 cursor lines.
void PointerToCursor(intptr_t lParam) {
    int32_t px = static_cast<int32_t>(static_cast<uintptr_t>(lParam) & 0xFFFF);
    int32_t py = static_cast<int32_t>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFF);
    int32_t x = px, y = py;
    switch (displayMode) {
    case 1:
        x = px / 2, y = py / 2;
        break;
    case 2:
        x = px, y = py * 5 / 6;
        break;
    case 3:
        x = px / 2, y = (py / 2) * 5 / 6;
        break;
    default:
        break;
    }
    cursor.x = Clamp(x, cursor.minX, cursor.maxX);
    cursor.y = Clamp(y, cursor.minY, cursor.maxY);
    cursor.fieldX = scrollX + cursor.x;
    cursor.fieldY = cursor.y;
}

// A press is seen by at least one mouse read. A button pressed and let go
// again before the read that takes in the press stays 1 for that read and
// goes to 0 at the start of the next one; several presses before one read
// count as one. A held button changes exactly when its messages say.
struct ButtonLatch {
    bool pressed = false;       // a press came since the last read ended
    bool releaseHeld = false;   // ... and then its release, not shown yet
    bool releaseNext = false;   // the next read starts by letting go
};
ButtonLatch mouseButtonLatch[2];

int32_t& ButtonField(int button) { return button == 0 ? cursor.leftButton : cursor.rightButton; }

void SetButton(int button, bool down) {
    ButtonLatch& latch = mouseButtonLatch[button];
    if (down) {
        ButtonField(button) = 1;
        latch.pressed = true;
        latch.releaseHeld = false;
        latch.releaseNext = false;
    } else if (latch.pressed) {
        latch.releaseHeld = true;
    } else {
        ButtonField(button) = 0;
        latch.releaseNext = false;
    }
}

// Before a mouse read: the release held back by the last read happens now.
void BeginMouseRead() {
    for (int button = 0; button < 2; ++button) {
        if (mouseButtonLatch[button].releaseNext) {
            ButtonField(button) = 0;
            mouseButtonLatch[button].releaseNext = false;
        }
    }
}

// After a mouse read: a release held back in it comes at the next read.
void EndMouseRead() {
    for (ButtonLatch& latch : mouseButtonLatch) {
        if (latch.releaseHeld) {
            latch.releaseNext = true;
        }
        latch.pressed = false;
        latch.releaseHeld = false;
    }
}

void ApplyMouseRecord(const plat::DeviceObjectData& record) {
    int32_t data = static_cast<int32_t>(record.data);
    switch (record.ofs) {
    case plat::DIMOFS_X:
        cursor.x = Clamp(cursor.x + data, cursor.minX, cursor.maxX);
        break;
    case plat::DIMOFS_Y:
        cursor.y = Clamp(cursor.y + data, cursor.minY, cursor.maxY);
        break;
    case plat::DIMOFS_BUTTON0:
        SetButton(0, (data & 0x80) != 0);
        break;
    case plat::DIMOFS_BUTTON1:
        SetButton(1, (data & 0x80) != 0);
        break;
    default:
        break;
    }
    cursor.fieldX = scrollX + cursor.x;
    cursor.fieldY = cursor.y;
}

void Check(plat::Result result, const char* message) {
    if (plat::Failed(result)) {
        FatalError(message);
    }
}

void ReleaseDevice(plat::InputDevice** slot) {
    if (*slot != nullptr) {
        plat::InputUnacquire(*slot);
        plat::InputDeviceRelease(*slot);
        *slot = nullptr;
    }
}

}  // namespace

// ---- window --------------------------------------------------------------------

int CreateMainWindow() {
    gameWindow = plat::CreateGameWindow("wTrud", "The Game", WindowProcedure);
    if (gameWindow == nullptr) {
        return 0;
    }
    plat::ShowGameWindow(gameWindow);
    return 1;
}

intptr_t WindowProcedure(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const bool pointerMode = cursor.mouseMode == 2;
    switch (message) {
    case plat::WM_DESTROY: {
        ShutDown();
        plat::PostQuitMessage(0);
        intptr_t result = plat::DefWindowProc(window, message, wParam, lParam);
        if (window == gameWindow) {
            gameWindow = nullptr;  // the window is going away
        }
        if (!programEnding) {
            // Destroyed from outside (the player closed it): nothing may go
            // on with the released devices.
            programEnding = 1;
            throw ProgramEnd{0};
        }
        return result;
    }
    case plat::WM_SETCURSOR:
        plat::HideSystemPointer();
        return 0;
    case plat::WM_MOUSEMOVE:
        if (pointerMode) {
            PointerToCursor(lParam);
        }
        return 0;
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONUP:
        if (pointerMode) {
            SetButton(0, message == plat::WM_LBUTTONDOWN);
        }
        return 0;
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONUP:
        if (pointerMode) {
            SetButton(1, message == plat::WM_RBUTTONDOWN);
        }
        return 0;
    default:
        return plat::DefWindowProc(window, message, wParam, lParam);
    }
}

void PumpMessages() {
    plat::Message message;
    while (plat::PeekMessage(&message)) {
        WindowProcedure(message.window, message.message, message.wParam, message.lParam);
    }
}

// ---- devices -------------------------------------------------------------------

void InputStartUp() {
    Check(plat::DirectInputCreate(0x0500, &inputSystem), "Cannot Init Direct Input");

    Check(plat::InputCreateDevice(inputSystem, plat::DeviceKind::Keyboard, &keyboardDevice),
          "Cannot Create KeyBoard Device");
    Check(plat::InputSetDataFormat(keyboardDevice, plat::DeviceKind::Keyboard),
          "Cannot Create KeyBoard Device2");
    Check(plat::InputSetCooperativeLevel(keyboardDevice, gameWindow,
                                         plat::DISCL_NONEXCLUSIVE | plat::DISCL_FOREGROUND),
          "Cannot Create KeyBoard Device3");
    plat::InputAcquire(keyboardDevice);
    ReadKeyboard();

    Check(plat::InputCreateDevice(inputSystem, plat::DeviceKind::Mouse, &mouseDevice),
          "Cannot Create Mouse Device");
    Check(plat::InputSetDataFormat(mouseDevice, plat::DeviceKind::Mouse),
          "Cannot Create Mouse Device2");
    Check(plat::InputSetCooperativeLevel(mouseDevice, gameWindow,
                                         plat::DISCL_EXCLUSIVE | plat::DISCL_FOREGROUND),
          "Cannot Create Mouse Device3");

    // The Windows pointer (mode 2) needs none of this: the DirectInput
    // mouse is set up but never acquired.
    if (cursor.mouseMode == 1) {
        mouseEvent = plat::CreateEventHandle();
        if (mouseEvent == nullptr) {
            FatalError("Unable to Make MouseHandle");
        }
        plat::InputSetEventNotification(mouseDevice, mouseEvent);
        Check(plat::InputSetBufferSize(mouseDevice, 16), "Unable to Set Mouse Property");
        plat::InputAcquire(mouseDevice);
    }
}

void InputShutDown() {
    if (inputSystem != nullptr) {
        ReleaseDevice(&keyboardDevice);
        ReleaseDevice(&mouseDevice);
        plat::InputSystemRelease(inputSystem);
        inputSystem = nullptr;
    }
}

void CloseMouseEvent() {
    if (mouseEvent != nullptr) {
        plat::CloseEventHandle(mouseEvent);
        mouseEvent = nullptr;
    }
}

// ---- keyboard ------------------------------------------------------------------

// A device that lost its input is unacquired and afterwards answers "not
// acquired"; both answers lead to acquiring it again, so a keyboard that
// stayed lost through one read's retries comes back on a later read.
static bool NeedsAcquire(plat::Result result) {
    return result == plat::DIERR_INPUTLOST || result == plat::DIERR_NOTACQUIRED;
}

int ReadKeyboard() {
    if (keyboardDevice == nullptr) {
        return 0;
    }
    uint8_t state[256];
    plat::Result result = plat::InputGetDeviceState(keyboardDevice, sizeof state, state);
    for (int retry = 0; NeedsAcquire(result) && retry < keyboardReacquireLimit; ++retry) {
        plat::InputAcquire(keyboardDevice);
        result = plat::InputGetDeviceState(keyboardDevice, sizeof state, state);
    }
    if (plat::Failed(result)) {
        return 0;
    }
    std::memcpy(keyState, state, sizeof keyState);
    return 1;
}

int AnyKeyDown() {
    for (uint8_t key : keyState) {
        if (key != 0) {
            return 1;
        }
    }
    return 0;
}

void WaitForKeyRelease() {
    for (;;) {
        PumpMessages();  // a destroyed window ends the program here
        if (!ReadKeyboard()) {
            std::memset(keyState, 0, sizeof keyState);
            return;
        }
        if (!AnyKeyDown()) {
            return;
        }
        CountShownFrame();
    }
}

void WaitForLeftButtonUp() {
    while (cursor.leftButton) {
        CountShownFrame();
        ReadMouse();
    }
}

void WaitForRightButtonUp() {
    while (cursor.rightButton) {
        CountShownFrame();
        ReadMouse();
    }
}

void WaitForKeyOrButton() {
    for (;;) {
        ReadMouse();
        ReadKeyboard();
        if (AnyKeyDown()) {
            WaitForKeyRelease();
            return;
        }
        if (cursor.leftButton) {
            WaitForLeftButtonUp();
            return;
        }
        if (cursor.rightButton) {
            WaitForRightButtonUp();
            return;
        }
        CountShownFrame();
    }
}

// ---- mouse ---------------------------------------------------------------------

// Takes in the buffered records of mouse input mode 1.
static void ReadMouseRecords() {
    for (;;) {
        plat::DeviceObjectData record = {};
        uint32_t count = 1;
        plat::Result result =
            plat::InputGetDeviceData(mouseDevice, sizeof record, &record, &count, 0);
        if (NeedsAcquire(result)) {
            plat::InputAcquire(mouseDevice);
            return;
        }
        if ((result != plat::DI_OK && result != plat::DI_BUFFEROVERFLOW) || count != 1) {
            return;
        }
        ApplyMouseRecord(record);
    }
}

void ReadMouse() {
    BeginMouseRead();
    PumpMessages();
    if (cursor.mouseMode != 2 && mouseDevice != nullptr) {
        ReadMouseRecords();
    }
    EndMouseRead();
}

void ResetInputState() {
    gameWindow = nullptr;
    for (ButtonLatch& latch : mouseButtonLatch) {
        latch = ButtonLatch{};
    }
    std::memset(keyState, 0, sizeof keyState);
    inputSystem = nullptr;
    keyboardDevice = nullptr;
    mouseDevice = nullptr;
    mouseEvent = nullptr;
}
