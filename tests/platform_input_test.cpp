// The window, its message queue, the input devices and the virtual clock
// on the headless back end.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"

namespace {

using namespace plat;
namespace hl = plat::headless;

// What the window procedure saw, and a switch to make it destroy its own
// window from inside WM_DESTROY (as the game's shutdown path may).
struct ProcLog {
    std::vector<uint32_t> messages;
    bool destroyAgain = false;
};
// Shared by LoggingProc and the tests, because a window procedure has no parameter through which a
// test could hand it a log. SetUp replaces it, so one test's messages never reach the next.
ProcLog procLog;

// The message is logged before the nested destroy, so a second WM_DESTROY caused by that destroy
// would show up after the first. destroyAgain stays set throughout: a DestroyGameWindow that
// called the procedure again for a window already being destroyed would recurse without end.
intptr_t LoggingProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    procLog.messages.push_back(message);
    if (message == WM_DESTROY && procLog.destroyAgain) DestroyGameWindow(window);
    return DefWindowProc(window, message, wParam, lParam);
}

// Starts each test from a reset back end with one window and one input system. The tests then play
// both sides: hl:: calls supply records, keys and messages, and the plat calls read them as the
// game would.
class PlatformInput : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        // Cleared before the window exists, so a message sent to LoggingProc during creation would
        // upset the exact lists that the window tests compare.
        procLog = ProcLog{};
        window = CreateGameWindow("wTrud", "The Game", LoggingProc);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(DirectInputCreate(0x0500, &system), DI_OK);
    }

    // Returns an acquired mouse that holds at most `buffer` unread records. Format, cooperative
    // level and buffer size come before the acquire because DirectInput does not let them change
    // on an acquired device. The checks are EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    InputDevice* Mouse(uint32_t buffer) {
        InputDevice* mouse = nullptr;
        EXPECT_EQ(InputCreateDevice(system, DeviceKind::Mouse, &mouse), DI_OK);
        EXPECT_EQ(InputSetDataFormat(mouse, DeviceKind::Mouse), DI_OK);
        EXPECT_EQ(InputSetCooperativeLevel(mouse, window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        EXPECT_EQ(InputSetBufferSize(mouse, buffer), DI_OK);
        EXPECT_EQ(InputAcquire(mouse), DI_OK);
        return mouse;
    }

    // No buffer size is set here: the tests read the keyboard as a snapshot of 256 key states, not
    // as queued records.
    InputDevice* Keyboard() {
        InputDevice* keyboard = nullptr;
        EXPECT_EQ(InputCreateDevice(system, DeviceKind::Keyboard, &keyboard), DI_OK);
        EXPECT_EQ(InputSetDataFormat(keyboard, DeviceKind::Keyboard), DI_OK);
        EXPECT_EQ(InputSetCooperativeLevel(keyboard, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
                  DI_OK);
        EXPECT_EQ(InputAcquire(keyboard), DI_OK);
        return keyboard;
    }

    // Reads up to `max` records one at a time; answers the first read's result.
    static Result ReadAll(InputDevice* mouse, std::vector<int32_t>* data, int max = 100) {
        Result first = DI_OK;
        for (int i = 0; i < max; ++i) {
            DeviceObjectData record{};
            // Goes in as the room in `record` and comes back as the number delivered, so 0 with a
            // good result means the queue is empty.
            uint32_t count = 1;
            Result r = InputGetDeviceData(mouse, sizeof record, &record, &count, 0);
            // Only the first result is kept because an overflow is reported there.
            // DI_BUFFEROVERFLOW is not a failure: that read still delivers a record, so the loop
            // goes on.
            if (i == 0) first = r;
            if (Failed(r) || count == 0) break;
            // Movement is signed but travels in an unsigned field; the cast brings back values
            // such as -3.
            data->push_back(static_cast<int32_t>(record.data));
        }
        return first;
    }

    Window* window = nullptr;
    InputSystem* system = nullptr;
};

TEST_F(PlatformInput, MouseBufferDropsTheOldestAndReportsOverflowOnce) {
    InputDevice* mouse = Mouse(4);
    // Six records, -1 to -6, meet room for four, so -1 and -2 are pushed out and reading starts at
    // -3.
    for (int i = 1; i <= 6; ++i) hl::QueueMouseRecord(DIMOFS_X, -i);
    std::vector<int32_t> data;
    EXPECT_EQ(ReadAll(mouse, &data), DI_BUFFEROVERFLOW);
    EXPECT_EQ(data, (std::vector<int32_t>{-3, -4, -5, -6}));

    hl::QueueMouseRecord(DIMOFS_BUTTON0, 0x80);
    DeviceObjectData records[3] = {};
    uint32_t count = 3;
    // The overflow was reported by the earlier reads, so this one is plain DI_OK. It asks for
    // three records and gets the one that is there.
    EXPECT_EQ(InputGetDeviceData(mouse, sizeof records[0], records, &count, 0), DI_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(records[0].ofs, DIMOFS_BUTTON0);
    EXPECT_EQ(records[0].data, 0x80u);
    // Holds exactly because the virtual clock stands still between queueing the record and this
    // check.
    EXPECT_EQ(records[0].timeStamp, GetTickCount());
}

TEST_F(PlatformInput, OnlyAnAcquiredDeviceGivesData) {
    InputDevice* mouse = Mouse(8);
    ASSERT_EQ(InputUnacquire(mouse), DI_OK);
    hl::QueueMouseRecord(DIMOFS_Y, 5);  // nobody listening: dropped
    std::vector<int32_t> data;
    EXPECT_EQ(ReadAll(mouse, &data), DIERR_NOTACQUIRED);
    ASSERT_EQ(InputAcquire(mouse), DI_OK);
    // DI_OK with nothing read shows that acquiring does not bring back the record queued while the
    // mouse was unacquired.
    EXPECT_EQ(ReadAll(mouse, &data), DI_OK);
    EXPECT_TRUE(data.empty());

    InputDevice* keyboard = Keyboard();
    ASSERT_EQ(InputUnacquire(keyboard), DI_OK);
    uint8_t keys[256];
    EXPECT_EQ(InputGetDeviceState(keyboard, 256, keys), DIERR_NOTACQUIRED);
}

TEST_F(PlatformInput, LostDevicesAnswerInputLostUntilAcquiredAgain) {
    InputDevice* mouse = Mouse(8);
    hl::QueueMouseRecord(DIMOFS_X, 1);
    hl::LoseInput(DeviceKind::Mouse);
    std::vector<int32_t> data;
    EXPECT_EQ(ReadAll(mouse, &data), DIERR_INPUTLOST);
    EXPECT_EQ(ReadAll(mouse, &data), DIERR_NOTACQUIRED);  // unacquired by the loss
    ASSERT_EQ(InputAcquire(mouse), DI_OK);
    hl::QueueMouseRecord(DIMOFS_X, 2);
    EXPECT_EQ(ReadAll(mouse, &data), DI_OK);
    EXPECT_EQ(data, std::vector<int32_t>{2});  // what came before the loss is gone

    InputDevice* keyboard = Keyboard();
    hl::SetKey(DIK_SPACE, true);
    // The count makes the loss outlast one acquire: reads one and two answer DIERR_INPUTLOST, each
    // followed by a new acquire, and the third read succeeds.
    hl::LoseInput(DeviceKind::Keyboard, 2);
    uint8_t keys[256] = {};
    int lost = 0;
    Result r;
    // The limit of 10 only keeps the test from hanging if the loss never ended.
    while ((r = InputGetDeviceState(keyboard, 256, keys)) == DIERR_INPUTLOST && lost < 10) {
        ++lost;
        InputAcquire(keyboard);
    }
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(r, DI_OK);
    // The held key survives the loss, unlike the mouse record above: key state is what is down
    // now, not a queue of past events.
    EXPECT_EQ(keys[DIK_SPACE], 0x80);
    EXPECT_EQ(keys[DIK_RETURN], 0);

    hl::SetKeyboardUnreadable(true);
    r = InputGetDeviceState(keyboard, 256, keys);
    EXPECT_TRUE(Failed(r));
    // The code must differ from DIERR_INPUTLOST, or a retry loop like the one above would keep
    // acquiring a keyboard that cannot be read.
    EXPECT_NE(r, DIERR_INPUTLOST);
    hl::SetKeyboardUnreadable(false);
    hl::ReleaseAllKeys();
    ASSERT_EQ(InputGetDeviceState(keyboard, 256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_SPACE], 0);
}

TEST_F(PlatformInput, HookFeedsInputAtTheMomentOfEachRead) {
    InputDevice* keyboard = Keyboard();
    struct Script { int reads = 0; } script;
    // The lambda captures nothing and reaches its counter through the context pointer. Escape is
    // down only for the second call, so the two reads below differ although the test sets no key
    // between them.
    hl::SetInputHook(
        [](void* context) {
            auto* s = static_cast<Script*>(context);
            hl::SetKey(DIK_ESCAPE, ++s->reads == 2);
        },
        &script);
    uint8_t keys[256];
    ASSERT_EQ(InputGetDeviceState(keyboard, 256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0);
    ASSERT_EQ(InputGetDeviceState(keyboard, 256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    Message m;
    EXPECT_FALSE(PeekMessage(&m));
    // Two keyboard reads and one PeekMessage: looking for a message runs the hook too, even when
    // the queue is empty.
    EXPECT_EQ(script.reads, 3);
}

TEST_F(PlatformInput, PointerMessagesArriveInOrderWithPackedPosition) {
    hl::PointerMove(300, 199);
    hl::PointerButton(0, true);
    hl::PointerButton(1, false);
    // Button messages carry the position of the last move. x sits in the low 16 bits and y in the
    // high 16, so (300, 199) gives 300 + 199 * 65536 = 13041964.
    struct Expected { uint32_t message; intptr_t lParam; } expected[] = {
        {WM_MOUSEMOVE, 300 | (199 << 16)},
        {WM_LBUTTONDOWN, 300 | (199 << 16)},
        {WM_RBUTTONUP, 300 | (199 << 16)},
    };
    for (const Expected& e : expected) {
        Message m{};
        ASSERT_TRUE(PeekMessage(&m));
        EXPECT_EQ(m.window, window);
        EXPECT_EQ(m.message, e.message);
        EXPECT_EQ(m.lParam, e.lParam);
    }
    Message m;
    EXPECT_FALSE(PeekMessage(&m));
}

TEST_F(PlatformInput, ClosingTheWindowDeliversOneDestroyThroughTheQueue) {
    hl::PointerMove(1, 2);
    hl::CloseWindow();
    EXPECT_TRUE(GameWindowExists(window));  // still there until the queue is drained
    std::vector<uint32_t> peeked;
    Message m;
    while (PeekMessage(&m)) {
        peeked.push_back(m.message);
        // The loop hands each message to the procedure itself. A procedure call made by
        // CloseWindow or PeekMessage as well would therefore leave extra entries in procLog.
        LoggingProc(m.window, m.message, m.wParam, m.lParam);
    }
    EXPECT_EQ(peeked, (std::vector<uint32_t>{WM_MOUSEMOVE, WM_DESTROY}));
    EXPECT_FALSE(GameWindowExists(window));
    EXPECT_EQ(hl::LiveObjects("Window"), 0);
    DestroyGameWindow(window);  // the shutdown path destroying it again
    // Still the same two messages, so destroying a window that is already gone does not reach the
    // procedure.
    EXPECT_EQ(procLog.messages, (std::vector<uint32_t>{WM_MOUSEMOVE, WM_DESTROY}));
}

TEST_F(PlatformInput, DestroyCallsTheProcedureOnceBeforeReturning) {
    procLog.destroyAgain = true;  // the procedure destroys the window again, re-entrantly
    hl::PointerMove(5, 5);        // queued for the window: dropped with it
    DestroyGameWindow(window);
    // Unlike closing, a direct destroy calls the procedure before it returns, without the queue.
    // The nested call from LoggingProc adds no second entry.
    EXPECT_EQ(procLog.messages, std::vector<uint32_t>{WM_DESTROY});
    EXPECT_FALSE(GameWindowExists(window));
    Message m;
    EXPECT_FALSE(PeekMessage(&m));

    // Starts at -1 so that the posted exit code 0 can be told from a variable nobody wrote.
    int code = -1;
    EXPECT_FALSE(QuitPosted(&code));
    PostQuitMessage(0);
    EXPECT_TRUE(QuitPosted(&code));
    EXPECT_EQ(code, 0);
}

TEST_F(PlatformInput, VirtualClockMovesOnlyWhenTold) {
    // The argument is the starting tick; without one the clock starts at 1000, as the last check
    // shows. WaitUntil takes an absolute time and AdvanceClock a step, so 516 + 4 gives 520.
    hl::Reset(500);
    EXPECT_EQ(GetTickCount(), 500u);
    EXPECT_EQ(GetTickCount(), 500u);
    WaitUntil(516);
    EXPECT_EQ(GetTickCount(), 516u);
    WaitUntil(510);  // already past: no change
    EXPECT_EQ(GetTickCount(), 516u);
    hl::AdvanceClock(4);
    EXPECT_EQ(GetTickCount(), 520u);
    hl::Reset();
    EXPECT_EQ(GetTickCount(), 1000u);
}

}  // namespace
