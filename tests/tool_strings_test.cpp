// The configuration tool's string table and the text of its error messages.
#include <gtest/gtest.h>

#include <string>

#include "tool/string_table.h"

namespace {

// Checks how an error message is built from a numbered table string and an optional extra. The
// extra is added whole or left out, while the string itself is cut to fit the buffer.
TEST(ToolStrings, ErrorTextIsTheStringThenOneSpaceAndTheExtraWhenItFits) {
    // "Cannot run " (11) + one space + 187 or 188 characters: 199 and 200.
    const std::string long199(187, 'x');
    const std::string long200 = long199 + "x";
    const std::string long201 = long200 + "y";
    struct Case {
        int id;
        // Null adds nothing, but an empty extra still brings the joining space.
        const char* extra;
        bool loaded;
        std::string text;
    } cases[] = {
        {IDS_CANNOT_CREATE_DIALOG, "CONFIG", true, "Cannot create dialog box  CONFIG"},
        {IDS_CANNOT_CREATE_WINDOW, "Main", true, "Cannot create window  Main"},
        {IDS_CANNOT_RUN, nullptr, true, "Cannot run "},
        {IDS_CANNOT_LOAD_MENU, "", true, "Cannot load menu  "},
        {IDS_CANNOT_LOAD_ICON, nullptr, true, "Cannot load icon "},
        {IDS_CANNOT_LOAD_BITMAP, nullptr, true, "Cannot load bitmap "},
        // 199 and 200 characters fit; 201 leave the extra out.
        {IDS_CANNOT_RUN, long199.c_str(), true, "Cannot run  " + long199},
        {IDS_CANNOT_RUN, long200.c_str(), true, "Cannot run  " + long200},
        {IDS_CANNOT_RUN, long201.c_str(), true, "Cannot run "},
        {3999, "CONFIG", false, ""},
        {4006, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + (c.extra ? std::to_string(std::string(c.extra).size()) : "-"));
        char text[messageTextMax + 1];
        // An unknown id returns false and leaves an empty text, so the buffer can be read either
        // way.
        EXPECT_EQ(ComposeErrorText(c.id, c.extra, text, sizeof text), c.loaded);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_LE(std::string(text).size(), messageTextMax);
    }
}

TEST(ToolStrings, AShortBufferGetsAsMuchAsFits) {
    char text[8];
    // Eight bytes hold seven characters and the terminator, which the returned length leaves out.
    EXPECT_EQ(LoadToolString(IDS_CANNOT_RUN, text, sizeof text), 7u);
    EXPECT_EQ(std::string(text), "Cannot ");
    // Still true although the text is cut and the extra dropped: the result tells whether the id
    // was found.
    EXPECT_TRUE(ComposeErrorText(IDS_CANNOT_RUN, "Main", text, sizeof text));
    EXPECT_EQ(std::string(text), "Cannot ");
}

}  // namespace
