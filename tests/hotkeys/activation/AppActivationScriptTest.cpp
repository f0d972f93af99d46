/*
 * Checks the text of the AppleScript that brings an application to the front, and the quoting of
 * the identifier placed in it. The identifier comes from outside the script, so
 * appleScriptStringLiteral() must keep it a single literal wherever appActivationScript() uses it.
 */
#include "hotkeys/activation/AppActivationScript.h"

#include <gtest/gtest.h>

namespace nuvek {
namespace {

TEST(AppActivationScriptTest, WholeScriptForOrdinaryIdentifier) {
    // The loop tries the process id first and the bundle identifier second, and stops early once
    // the process is in front. Each attempt has its own `try`, so a process that cannot be found
    // does not end the script. The delays add up to at most 0.12 s.
    const std::string expected =
        "tell application id \"com.tencent.xinWeChat\" to activate\n"
        "tell application \"System Events\"\n"
        "  repeat 4 times\n"
        "    try\n"
        "      set frontmost of first application process whose unix id is 812 to true\n"
        "    end try\n"
        "    try\n"
        "      if exists (first application process whose bundle identifier is "
        "\"com.tencent.xinWeChat\") then\n"
        "        set targetProcess to first application process whose bundle identifier is "
        "\"com.tencent.xinWeChat\"\n"
        "        set frontmost of targetProcess to true\n"
        "        if frontmost of targetProcess then exit repeat\n"
        "      end if\n"
        "    end try\n"
        "    delay 0.03\n"
        "  end repeat\n"
        "end tell";
    EXPECT_EQ(appActivationScript("com.tencent.xinWeChat", 812), expected);
}

TEST(AppActivationScriptTest, LiteralCannotBeBrokenOutOf) {
    struct Case {
        const char* text;
        const char* literal;
    };
    // Backslashes must be escaped before quotes. For a backslash followed by a quote this gives
    // three backslashes and a quote; in the other order the added backslash would itself be
    // doubled and the quote would end the literal.
    const Case cases[] = {
        {"com.example.app", R"("com.example.app")"},
        {"", R"("")"},
        {"a\" to quit\ndo shell script \"rm", R"("a\" to quit\ndo shell script \"rm")"},
        {R"(back\slash)", R"("back\\slash")"},
        {R"(end\")", R"("end\\\"")"},
        {"tab\tcr\r", R"("tab\tcr\r")"},
        {"微信", R"("微信")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(appleScriptStringLiteral(c.text), c.literal) << c.text;
    }
}

TEST(AppActivationScriptTest, QuotedIdentifierStaysOneLiteralEverywhere) {
    const std::string script = appActivationScript(R"(evil" & "x)", 7);
    // The identifier is used more than once, so both the first line and the later condition are
    // checked.
    EXPECT_EQ(script.substr(0, script.find('\n')),
              R"(tell application id "evil\" & \"x" to activate)");
    EXPECT_NE(script.find(R"(bundle identifier is "evil\" & \"x") then)"), std::string::npos);
}

}  // namespace
}  // namespace nuvek
