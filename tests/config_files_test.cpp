// "force.log" and "mouse.log": what the game and the tool read from them,
// and the exact bytes the tool writes.

#include "config/config_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/reader_support.h"

using namespace reader_test;

namespace {

class ConfigFilesTest : public ::testing::Test {
protected:
    // nullopt: no such file.
    void SetForceLog(const std::optional<std::string>& content) {
        std::remove("force.log");
        if (content) {
            WriteFile("force.log", *content);
        }
    }

    ScratchDir dir;
};

TEST_F(ConfigFilesTest, GameReadsTwoNumbersWithoutRangeTest) {
    struct Case {
        std::optional<std::string> content;
        int graphics, buffer;
    } cases[] = {
        {std::nullopt, 0, 0},
        {"", 0, 0},
        {"3 1 ", 3, 1},
        {"1", 1, 0},            // only the digit, no space or line end
        {"5 1 ", 5, 1},         // out of the tool's range, kept as it is
        {"-2 7", -2, 7},
        {"+2 +1", 2, 1},
        {" \t\r\n2\n\n1\n", 2, 1},
        {"x 1", 0, 0},          // a failed first read stops the reading
        {"2 x", 2, 0},
        {"12abc 3", 12, 0},     // the number ends at "a", where the next read fails
        {"2-1", 2, -1},
        {"- 1", 0, 0},
        {"99999999999 1", 0, 0},  // beyond the int range: a failed read
        {"0 0 0 9", 0, 0},
    };
    for (const Case& c : cases) {
        SetForceLog(c.content);
        int graphics = 77, buffer = 77, mouse = 77;
        ReadGameConfig(&graphics, &buffer, &mouse);
        const std::string name = c.content ? "\"" + *c.content + "\"" : "no file";
        EXPECT_EQ(graphics, c.graphics) << name;
        EXPECT_EQ(buffer, c.buffer) << name;
        EXPECT_EQ(mouse, 1) << name;
    }
}

TEST_F(ConfigFilesTest, MouseLogCountsByPresenceAlone) {
    struct Case {
        std::optional<std::string> content;
        int gameMode, toolIndex;
    } cases[] = {
        {std::nullopt, 1, 0},
        {"", 2, 1},
        {"Windows Mouse", 2, 1},
        {"anything at all\n", 2, 1},
    };
    for (const Case& c : cases) {
        std::remove("mouse.log");
        if (c.content) {
            WriteFile("mouse.log", *c.content);
        }
        int graphics, buffer, mouse;
        ReadGameConfig(&graphics, &buffer, &mouse);
        EXPECT_EQ(mouse, c.gameMode);
        int g, b, m = 77;
        ReadToolConfig(&g, &b, &m);
        EXPECT_EQ(m, c.toolIndex);
    }
}

TEST_F(ConfigFilesTest, ToolReadsWithRangeChecksAndComboIndices) {
    struct Case {
        std::optional<std::string> content;
        int graphicsIndex, bufferIndex;
    } cases[] = {
        {std::nullopt, 0, 0},
        {"", 0, 0},
        {"0 0 ", 0, 0},
        {"1 1 ", 2, 2},
        {"3 2 ", 4, 3},
        {"2 0 ", 3, 0},
        {"1", 2, 0},        // only the digit: 640 x 400 and "Auto Detect"
        {"5 1 ", 0, 0},     // first number out of range: the second is not looked at
        {"-1 1 ", 0, 0},
        {"x 1 ", 0, 0},
        {"2 3 ", 3, 0},     // second out of range: only the buffer falls back
        {"2 -1 ", 3, 0},
        {"2 y", 3, 0},
        {"\n3\n1\n", 4, 2},
    };
    for (const Case& c : cases) {
        SetForceLog(c.content);
        int graphics = 77, buffer = 77, mouse = 77;
        ReadToolConfig(&graphics, &buffer, &mouse);
        const std::string name = c.content ? "\"" + *c.content + "\"" : "no file";
        EXPECT_EQ(graphics, c.graphicsIndex) << name;
        EXPECT_EQ(buffer, c.bufferIndex) << name;
        EXPECT_EQ(mouse, 0) << name;
    }
}

TEST_F(ConfigFilesTest, ToolWritesExactlyTwoDigitsAndTwoSpaces) {
    struct Case {
        int graphicsIndex, bufferIndex;
        const char* bytes;
    } cases[] = {
        {0, 0, "0 0 "}, {1, 1, "0 0 "}, {2, 2, "1 1 "}, {3, 3, "2 2 "}, {4, 1, "3 0 "},
        {4, 3, "3 2 "}, {5, 4, "0 0 "}, {-1, -7, "0 0 "}, {3, 0, "2 0 "},
    };
    for (const Case& c : cases) {
        WriteFile("force.log", std::string("old content that is longer"));
        WriteToolConfig(c.graphicsIndex, c.bufferIndex, 0);
        EXPECT_EQ(ReadFile("force.log"), c.bytes) << c.graphicsIndex << ", " << c.bufferIndex;
    }
}

TEST_F(ConfigFilesTest, ToolWritesOrDeletesMouseLog) {
    // Windows pointer: created, or overwritten, with the 13 characters.
    WriteToolConfig(0, 0, 1);
    EXPECT_EQ(ReadFile("mouse.log"), "Windows Mouse");
    WriteFile("mouse.log", std::string("a longer earlier content"));
    WriteToolConfig(0, 0, 1);
    EXPECT_EQ(ReadFile("mouse.log"), "Windows Mouse");

    // Any other index leaves it as it is.
    WriteFile("mouse.log", std::string("kept"));
    WriteToolConfig(0, 0, 2);
    EXPECT_EQ(ReadFile("mouse.log"), "kept");

    // DirectInput: deleted; with no file there it still writes force.log.
    WriteToolConfig(0, 0, 0);
    EXPECT_FALSE(FileExists("mouse.log"));
    std::remove("force.log");
    WriteToolConfig(4, 3, 0);
    EXPECT_FALSE(FileExists("mouse.log"));
    EXPECT_EQ(ReadFile("force.log"), "3 2 ");
}

TEST_F(ConfigFilesTest, WhatTheToolWritesReadsBack) {
    for (int g = 0; g <= 4; ++g) {
        for (int b = 0; b <= 3; ++b) {
            for (int m = 0; m <= 1; ++m) {
                WriteToolConfig(g, b, m);
                int graphics, buffer, mouse;
                ReadToolConfig(&graphics, &buffer, &mouse);
                // The first real entry stores what "Auto Detect" stores.
                EXPECT_EQ(graphics, g == 1 ? 0 : g) << g << b << m;
                EXPECT_EQ(buffer, b == 1 ? 0 : b) << g << b << m;
                EXPECT_EQ(mouse, m) << g << b << m;

                ReadGameConfig(&graphics, &buffer, &mouse);
                EXPECT_EQ(graphics, g > 0 ? g - 1 : 0) << g << b << m;
                EXPECT_EQ(buffer, b > 0 ? b - 1 : 0) << g << b << m;
                EXPECT_EQ(mouse, m == 1 ? 2 : 1) << g << b << m;
            }
        }
    }
}

}  // namespace
