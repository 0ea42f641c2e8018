// The window procedure, the message pump, the keyboard and the mouse.

#include <gtest/gtest.h>

#include <cstring>

#include "shell_support.h"

using namespace shell_test;
namespace hl = plat::headless;

namespace {

class WindowInputTest : public ShellTest {};

// ---- keyboard ------------------------------------------------------------------

TEST_F(WindowInputTest, ReadKeyboardCopiesTheKeyStateAndAnyKeyDownSeesIt) {
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(AnyKeyDown(), 0);
    hl::SetKey(plat::DIK_RIGHT, true);
    EXPECT_EQ(ReadKeyboard(), 1);
    EXPECT_NE(keyState[plat::DIK_RIGHT], 0);
    EXPECT_EQ(AnyKeyDown(), 1);
    hl::ReleaseAllKeys();
    // The release reaches keyState through a read. Without this call the earlier copy would still
    // show the right arrow as down.
    ReadKeyboard();
    EXPECT_EQ(AnyKeyDown(), 0);
}

TEST_F(WindowInputTest, ReadKeyboardAcquiresALostKeyboardAgain) {
    ASSERT_EQ(Start(), 1);
    hl::SetKey(plat::DIK_P, true);
    // The loss lasts for three acquires, and the single ReadKeyboard below has to get through them
    // all before it returns 1.
    hl::LoseInput(plat::DeviceKind::Keyboard, 3);
    const int acquires = hl::CallCount("InputAcquire");
    EXPECT_EQ(ReadKeyboard(), 1);
    EXPECT_NE(keyState[plat::DIK_P], 0);
    EXPECT_EQ(hl::CallCount("InputAcquire") - acquires, 3);
}

TEST_F(WindowInputTest, AKeyboardThatStaysLostDoesNotHangAndComesBackLater) {
    ASSERT_EQ(Start(), 1);
    hl::SetKey(plat::DIK_M, true);
    ASSERT_EQ(ReadKeyboard(), 1);

    hl::ReleaseAllKeys();
    // Far more failures than keyboardReacquireLimit allows for, so the read has to give up and
    // return 0 instead of trying until the keyboard comes back.
    hl::LoseInput(plat::DeviceKind::Keyboard, 1000000);
    EXPECT_EQ(ReadKeyboard(), 0);
    EXPECT_NE(keyState[plat::DIK_M], 0);  // the last state stays
    // This is the running total and not a difference from an earlier count, so it takes in calls
    // made before the loss. Another keyboard read added further up would change the expected
    // number.
    EXPECT_EQ(hl::CallCount("InputGetDeviceState"), 2 + 1 + keyboardReacquireLimit);

    // The loss ends; the keyboard, unacquired by now, is acquired on the
    // next read.
    hl::LoseInput(plat::DeviceKind::Keyboard, 0);
    EXPECT_EQ(ReadKeyboard(), 1);
    EXPECT_EQ(AnyKeyDown(), 0);
}

TEST_F(WindowInputTest, AnUnreadableKeyboardKeepsTheLastKeyState) {
    ASSERT_EQ(Start(), 1);
    hl::SetKey(plat::DIK_ESCAPE, true);
    ReadKeyboard();
    hl::ReleaseAllKeys();
    hl::SetKeyboardUnreadable(true);
    // A failed read returns 0 and leaves keyState as it was, so Escape still shows as down
    // although it has been let go. A caller that must not act on old keys has to check the result.
    EXPECT_EQ(ReadKeyboard(), 0);
    EXPECT_NE(keyState[plat::DIK_ESCAPE], 0);
}

// ---- waiting for release --------------------------------------------------------

struct ReleaseScript {
    // Counts the calls of the hook, starting at 1 for the first.
    int reads = 0;
    // The number of the call that lets the keys go. With the default 0 nothing is released, as the
    // counter is raised before it is compared.
    int releaseAfter = 0;
};

void ReleaseKeysLater(void* context) {
    auto* script = static_cast<ReleaseScript*>(context);
    // The test for equality makes the release happen once: with releaseAfter 9, calls 1 to 8
    // change nothing, the ninth lifts the keys and later calls do nothing more.
    if (++script->reads == script->releaseAfter) {
        hl::ReleaseAllKeys();
    }
}

TEST_F(WindowInputTest, WaitForKeyReleaseReadsUntilEveryKeyIsUp) {
    ASSERT_EQ(Start(), 1);
    hl::SetKey(plat::DIK_S, true);
    hl::SetKey(plat::DIK_1, true);
    ReleaseScript script;
    script.releaseAfter = 9;  // peeks and key reads both count
    hl::SetInputHook(ReleaseKeysLater, &script);
    const int before = hl::CallCount("InputGetDeviceState");
    WaitForKeyRelease();
    // The hook holds a pointer to the local script, so it is taken out before the function returns
    // and the pointer goes stale.
    hl::SetInputHook(nullptr, nullptr);
    EXPECT_EQ(AnyKeyDown(), 0);
    // More than one device read shows that the wait really went round its loop and did not return
    // after a first look.
    EXPECT_GT(hl::CallCount("InputGetDeviceState") - before, 1);
}

TEST_F(WindowInputTest, WaitForKeyReleaseTreatsAnUnreadableKeyboardAsAllKeysUp) {
    ASSERT_EQ(Start(), 1);
    hl::SetKey(plat::DIK_S, true);
    ReadKeyboard();
    hl::SetKeyboardUnreadable(true);
    // S is still down in keyState from the read above, and no later read can succeed. The wait has
    // to treat the failure as all keys up, or it would never return.
    WaitForKeyRelease();
    EXPECT_EQ(AnyKeyDown(), 0);
}

TEST_F(WindowInputTest, WaitForKeyReleaseEndsTheProgramWhenTheWindowIsClosed) {
    ASSERT_EQ(Start(), 1);
    hl::SetKey(plat::DIK_M, true);
    // Puts M into keyState as a held key. Nothing releases it later, so closing the window is the
    // one way out of the wait.
    ReadKeyboard();
    hl::CloseWindow();
    EXPECT_THROW(WaitForKeyRelease(), ProgramEnd);
    EXPECT_EQ(LiveObjectReport(), "");
    // Starts at a value that differs from the expected one, so the 0 checked below must come from
    // QuitPosted.
    int code = -1;
    EXPECT_TRUE(plat::QuitPosted(&code));
    EXPECT_EQ(code, 0);
}

// ---- window procedure -----------------------------------------------------------

TEST_F(WindowInputTest, ClosingTheWindowEndsTheProgramAtTheNextMouseRead) {
    ASSERT_EQ(Start(), 1);
    hl::CloseWindow();
    // A try block takes the place of EXPECT_THROW because the exit code carried by the exception
    // is checked as well.
    try {
        ReadMouse();
        ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitCode, 0);
    }
    EXPECT_EQ(LiveObjectReport(), "");
    EXPECT_EQ(gameWindow, nullptr);
    // Nothing is left to end twice.
    EXPECT_NO_THROW(ShutDown());
}

TEST_F(WindowInputTest, WindowProcedureHidesThePointerAndPassesOtherMessagesOn) {
    ASSERT_EQ(Start(), 1);
    const int hides = hl::CallCount("HideSystemPointer");
    const int defaults = hl::CallCount("DefWindowProc");
    // The result 0 and the unchanged DefWindowProc count together show that this message is dealt
    // with here and not passed on as well.
    EXPECT_EQ(WindowProcedure(gameWindow, plat::WM_SETCURSOR, 0, 0), 0);
    EXPECT_EQ(hl::CallCount("HideSystemPointer") - hides, 1);
    EXPECT_EQ(hl::CallCount("DefWindowProc"), defaults);
    WindowProcedure(gameWindow, 0x0006 /* an activation */, 1, 0);
    EXPECT_EQ(hl::CallCount("DefWindowProc") - defaults, 1);
}

// ---- mouse, mode 1 ----------------------------------------------------------------

TEST_F(WindowInputTest, ReadMouseAppliesBufferedRecordsWithClamping) {
    // For an axis, data is a movement relative to the last position. For a button, bit 0x80 tells
    // whether it is down.
    struct Record {
        uint32_t ofs;
        int32_t data;
    };
    struct Case {
        const char* name;
        std::vector<Record> records;
        int32_t x, y, left, right;
    };
    // The cursor starts at 160, 100. A move of -500 gives -340, held at 0, and one of 500 gives
    // 660, held at 319. The small moves give 160 + 5 - 2 = 163 and 100 + 9 = 109.
    const Case cases[] = {
        {"left past the edge", {{plat::DIMOFS_X, -500}}, 0, 100, 0, 0},
        {"right past the edge", {{plat::DIMOFS_X, 500}}, 319, 100, 0, 0},
        {"up past the edge", {{plat::DIMOFS_Y, -500}}, 160, 0, 0, 0},
        {"down past the edge", {{plat::DIMOFS_Y, 500}}, 160, 199, 0, 0},
        {"small moves add up", {{plat::DIMOFS_X, 5}, {plat::DIMOFS_X, -2}, {plat::DIMOFS_Y, 9}},
         163, 109, 0, 0},
        {"left button down", {{plat::DIMOFS_BUTTON0, 0x80}}, 160, 100, 1, 0},
        {"left button down and up: seen by this read", {{plat::DIMOFS_BUTTON0, 0x80}, {plat::DIMOFS_BUTTON0, 0}},
         160, 100, 1, 0},
        {"right button down", {{plat::DIMOFS_BUTTON1, 0x80}}, 160, 100, 0, 1},
        {"button data without bit 0x80", {{plat::DIMOFS_BUTTON1, 0x7F}}, 160, 100, 0, 0},
        {"wheel and third button change nothing",
         {{plat::DIMOFS_Z, 120}, {plat::DIMOFS_BUTTON2, 0x80}}, 160, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts the program anew, so movement and buttons from the case before cannot
        // carry over.
        Fresh();
        ASSERT_EQ(Start(), 1);
        // A scroll other than 0 makes the field position differ from the screen position: x 319
        // must give fieldX 519. Only the horizontal axis is shifted.
        scrollX = 200;
        for (const Record& r : c.records) {
            hl::QueueMouseRecord(r.ofs, r.data);
        }
        ReadMouse();
        EXPECT_EQ(cursor.x, c.x);
        EXPECT_EQ(cursor.y, c.y);
        EXPECT_EQ(cursor.leftButton, c.left);
        EXPECT_EQ(cursor.rightButton, c.right);
        EXPECT_EQ(cursor.fieldX, 200 + c.x);
        EXPECT_EQ(cursor.fieldY, c.y);
    }
}

TEST_F(WindowInputTest, ReadMouseKeepsReadingAfterABufferOverflow) {
    ASSERT_EQ(Start(), 1);
    // Twenty moves of one pixel are four more than the buffer takes, so the cursor ends at 176 and
    // not at 180.
    for (int i = 0; i < 20; ++i) {
        hl::QueueMouseRecord(plat::DIMOFS_X, 1);
    }
    ReadMouse();
    EXPECT_EQ(cursor.x, 160 + 16);  // the buffer holds 16 records
}

TEST_F(WindowInputTest, ALostMouseIsAcquiredAgainAndReadOnTheNextCall) {
    ASSERT_EQ(Start(), 1);
    hl::LoseInput(plat::DeviceKind::Mouse, 1);
    const int acquires = hl::CallCount("InputAcquire");
    ReadMouse();
    EXPECT_EQ(hl::CallCount("InputAcquire") - acquires, 1);
    hl::QueueMouseRecord(plat::DIMOFS_X, 7);
    ReadMouse();
    EXPECT_EQ(cursor.x, 167);

    // The acquire after a loss fails (say the window is in the background):
    // the mouse is acquired on a later read.
    hl::LoseInput(plat::DeviceKind::Mouse, 1);
    hl::InjectFault("InputAcquire", 1, plat::DIERR_GENERIC);
    ReadMouse();
    hl::QueueMouseRecord(plat::DIMOFS_X, 7);  // not acquired: not received
    ReadMouse();
    hl::QueueMouseRecord(plat::DIMOFS_X, 3);
    ReadMouse();
    // 167 + 3. The move of 7 queued while the mouse was not acquired is lost; had it been kept, x
    // would be 177.
    EXPECT_EQ(cursor.x, 170);
}

TEST_F(WindowInputTest, PointerMessagesDoNothingInMouseMode1) {
    ASSERT_EQ(Start(), 1);
    hl::PointerMove(10, 10);
    hl::PointerButton(0, true);
    ReadMouse();
    EXPECT_EQ(cursor.x, 160);
    EXPECT_EQ(cursor.y, 100);
    EXPECT_EQ(cursor.leftButton, 0);
}

// ---- mouse, mode 2 ------------------------------------------------------------------

TEST_F(WindowInputTest, PointerPositionsMapToTheCursorByDisplayMode) {
    struct Case {
        const char* force;
        int displayMode;
        int px, py;
        int32_t x, y;
    };
    // Mode 1 halves both axes. Mode 2 keeps x and scales y by 5/6, so 239 gives 199. Mode 3 halves
    // both and then scales y, rounding down each time: 13 gives 6 and then 5. The last case fixes
    // that order, as 3 gives 1 and then 0, while 3 * 5 / 12 in one step would give 1.
    const Case cases[] = {
        {"0 0 ", 0, 123, 45, 123, 45},
        {"0 0 ", 0, 400, 300, 319, 199},
        {"1 0 ", 1, 11, 11, 5, 5},
        {"1 0 ", 1, 639, 399, 319, 199},
        {"2 0 ", 2, 0, 239, 0, 199},
        {"2 0 ", 2, 0, 120, 0, 100},
        {"2 0 ", 2, 319, 5, 319, 4},
        {"3 0 ", 3, 639, 479, 319, 199},
        {"3 0 ", 3, 101, 240, 50, 100},
        {"3 0 ", 3, 6, 13, 3, 5},
        {"3 0 ", 3, 3, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.force) + std::to_string(c.px) + "," + std::to_string(c.py));
        Fresh();
        ASSERT_EQ(Start(c.force, true), 1);
        ASSERT_EQ(displayMode, c.displayMode);
        scrollX = 64;
        hl::PointerMove(c.px, c.py);
        ReadMouse();
        EXPECT_EQ(cursor.x, c.x);
        EXPECT_EQ(cursor.y, c.y);
        EXPECT_EQ(cursor.fieldX, 64 + c.x);
        EXPECT_EQ(cursor.fieldY, c.y);
    }
}

TEST_F(WindowInputTest, PointerButtonsSetTheCursorButtonsInMode2) {
    ASSERT_EQ(Start("", true), 1);
    hl::PointerButton(0, true);
    hl::PointerButton(1, true);
    ReadMouse();
    EXPECT_EQ(cursor.leftButton, 1);
    EXPECT_EQ(cursor.rightButton, 1);
    // Letting the left button go must leave the right one down, so the two are followed
    // separately.
    hl::PointerButton(0, false);
    ReadMouse();
    EXPECT_EQ(cursor.leftButton, 0);
    EXPECT_EQ(cursor.rightButton, 1);
    // Buffered records are not read in this mode.
    EXPECT_EQ(hl::CallCount("InputGetDeviceData"), 0);
}

// ---- quick clicks and taps ---------------------------------------------------------

// What arrives before one read: 'D' press, 'U' release, of one button.
struct ReadStep {
    const char* events;
    int32_t seen;   // the button after the read
};

struct TapCase {
    const char* name;
    std::vector<ReadStep> reads;
};

// A read gives 1 if the button is down or was pressed since the read before. After "DU" the button
// is already up, yet that read gives 1 and the next gives 0. "DUD" ends with the button down, so
// the following read still gives 1 until a "U" arrives.
const TapCase kTapCases[] = {
    {"press and release before one read", {{"DU", 1}, {"", 0}, {"", 0}}},
    {"press, release, press", {{"DUD", 1}, {"", 1}, {"U", 0}}},
    {"several presses count as one", {{"DUDUDU", 1}, {"", 0}}},
    {"held over many reads", {{"D", 1}, {"", 1}, {"", 1}, {"", 1}, {"U", 0}, {"", 0}}},
    {"held, let go and pressed again", {{"D", 1}, {"UD", 1}, {"", 1}, {"U", 0}}},
    {"held, then let go, tapped", {{"D", 1}, {"UDU", 1}, {"", 0}}},
    {"a tap and then a press", {{"DU", 1}, {"D", 1}, {"", 1}, {"U", 0}}},
    {"two taps in a row", {{"DU", 1}, {"DU", 1}, {"", 0}}},
};

class QuickInputTest : public WindowInputTest {
protected:
    // Sends the events of one read for the left or right button, as buffered
    // records (mode 1) or pointer messages (mode 2).
    static void Send(const char* events, int button, bool pointer) {
        // An empty string sends nothing, which stands for a read with no new input.
        for (const char* e = events; *e; ++e) {
            const bool down = *e == 'D';
            if (pointer) {
                hl::PointerButton(button, down);
            } else {
                hl::QueueMouseRecord(button == 0 ? plat::DIMOFS_BUTTON0 : plat::DIMOFS_BUTTON1,
                                     down ? 0x80 : 0);
            }
        }
    }
};

TEST_F(QuickInputTest, EveryPressIsSeenByAtLeastOneMouseRead) {
    for (bool pointer : {false, true}) {
        for (int button : {0, 1}) {
            for (const TapCase& c : kTapCases) {
                SCOPED_TRACE(std::string(c.name) + (pointer ? ", mode 2" : ", mode 1") +
                             (button == 0 ? ", left" : ", right"));
                // Two modes, two buttons and eight cases make 32 runs, and each needs a fresh
                // start because a button left down would change the first read of the next.
                Fresh();
                ASSERT_EQ(Start("", pointer), 1);
                for (size_t i = 0; i < c.reads.size(); ++i) {
                    Send(c.reads[i].events, button, pointer);
                    ReadMouse();
                    EXPECT_EQ(button == 0 ? cursor.leftButton : cursor.rightButton, c.reads[i].seen)
                        << "read " << i + 1;
                    // The other button has to stay up throughout, which catches a press credited
                    // to the wrong side.
                    EXPECT_EQ(button == 0 ? cursor.rightButton : cursor.leftButton, 0);
                }
            }
        }
    }
}

// The messages of a tap can be handed out by a pump outside a mouse read
// (a wait for key release drains the queue); the next read still sees it.
TEST_F(QuickInputTest, ATapPumpedBeforeTheMouseReadIsStillSeen) {
    ASSERT_EQ(Start("", true), 1);
    hl::PointerMove(40, 50);
    hl::PointerButton(0, true);
    hl::PointerButton(0, false);
    WaitForKeyRelease();
    ReadMouse();
    EXPECT_EQ(cursor.leftButton, 1);
    EXPECT_EQ(cursor.x, 40);
    // The first read used up the remembered tap, so a second one finds the button up and the tap
    // counts once.
    ReadMouse();
    EXPECT_EQ(cursor.leftButton, 0);
}

TEST_F(QuickInputTest, WaitForTheButtonEndsOnceTheTapWasSeen) {
    for (bool pointer : {false, true}) {
        SCOPED_TRACE(pointer ? "mode 2" : "mode 1");
        Fresh();
        ASSERT_EQ(Start("", pointer), 1);
        Send("DU", 0, pointer);
        ReadMouse();
        ASSERT_EQ(cursor.leftButton, 1);
        // The button is already up, but the cursor still shows the tap as down. The wait ends
        // because it reads the mouse again, and that read clears it.
        WaitForLeftButtonUp();
        EXPECT_EQ(cursor.leftButton, 0);
    }
}

TEST_F(QuickInputTest, AKeyTappedBetweenTwoReadsIsDownForOneRead) {
    struct Case {
        const char* name;
        std::vector<ReadStep> reads;
    };
    const Case cases[] = {
        {"down and up before one read", {{"DU", 1}, {"", 0}}},
        {"down, up, down", {{"DUD", 1}, {"", 1}, {"U", 0}}},
        {"held over many reads", {{"D", 1}, {"", 1}, {"", 1}, {"U", 0}}},
        {"held, then let go, tapped", {{"D", 1}, {"UDU", 1}, {"", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ASSERT_EQ(Start(), 1);
        for (size_t i = 0; i < c.reads.size(); ++i) {
            for (const char* e = c.reads[i].events; *e; ++e) {
                // Each letter sets the key at once, so after "DU" it is up before the read. The
                // read must report the press that came in between and not just the present state.
                hl::SetKey(plat::DIK_P, *e == 'D');
            }
            ASSERT_EQ(ReadKeyboard(), 1);
            EXPECT_EQ(keyState[plat::DIK_P] != 0, c.reads[i].seen == 1) << "read " << i + 1;
        }
    }
    // A tap followed by a wait for release: the wait sees it once and ends.
    hl::SetKey(plat::DIK_ESCAPE, true);
    hl::SetKey(plat::DIK_ESCAPE, false);
    WaitForKeyRelease();
    EXPECT_EQ(AnyKeyDown(), 0);
    // Keys read as up when the focus is lost, a tap not yet read included.
    hl::SetKey(plat::DIK_S, true);
    hl::SetKey(plat::DIK_S, false);
    // Unlike letting a key go with SetKey, this also drops a press that no read has seen yet, so S
    // must not appear in the next read.
    hl::ReleaseAllKeys();
    ReadKeyboard();
    EXPECT_EQ(AnyKeyDown(), 0);
}

}  // namespace
