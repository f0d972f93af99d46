/*
 * Checks the actions that open an address, post a shortcut or paste a text. A test calls the model
 * and then reads what the opener, key poster, desktop and pasteboard recorded, together with the
 * status line. Inserting text has a second stage: after the paste, a delayed restore of the
 * earlier pasteboard text waits on the queue, and tests reach it by advancing the fixture's clock.
 */
#include <gtest/gtest.h>

#include "hotkeys/executors/WebAddress.h"
#include "support/hotkeys/ExecutorFixture.h"

namespace nuvek::test {
namespace {

constexpr std::uint64_t kCommand = 0x100000;
constexpr std::int64_t kKeyW = 13;
constexpr std::int64_t kKeyV = 9;

class SimpleExecutorsTest : public ExecutorFixture {
  protected:
    SimpleExecutorsTest() {
        makeExecutorModel();
        // Shortcuts and pastes act on the front application, so it gets a window before the tests
        // begin.
        frontWindow({100, 100, 800, 600});
    }
};

TEST(WebAddress, SchemeRules) {
    const struct {
        const char* target;
        std::optional<std::string> opened;
    } cases[] = {
        {"example.com", "https://example.com"},
        {"  example.com/a?b=1 \n", "https://example.com/a?b=1"},
        {"HTTP://Example.com", "HTTP://Example.com"},
        {"Https://example.com:8443/x", "Https://example.com:8443/x"},
        {"file:///tmp/报告.txt", "file:///tmp/%E6%8A%A5%E5%91%8A.txt"},
        {"ftp://files.example.com", std::nullopt},
        {"example.com/?next=https://x.org", std::nullopt},
        {"https://exa mple.com", std::nullopt},
        {"https://example.com/%zz", std::nullopt},
        {"https://example.com/<script>", std::nullopt},
        {"   ", std::nullopt},
        {"https://", std::nullopt},
        {"https://user@", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(webAddressToOpen(c.target), c.opened) << c.target;
}

TEST_F(SimpleExecutorsTest, OpenURLOpensOrSaysWhichTargetWasRefused) {
    // This earlier message shows that a successful open leaves the status line alone.
    model().statusMessage = "之前";
    model().openURL(" example.com ");
    EXPECT_EQ(opener->openedURLs(), std::vector<std::string>{"https://example.com"});
    EXPECT_EQ(*model().statusMessage, "之前");
    model().openURL(" ftp://files.example.com ");
    // The message quotes the target with its blanks, although the accepted address above was
    // trimmed.
    EXPECT_EQ(*model().statusMessage, "网址无效： ftp://files.example.com ");
    EXPECT_EQ(opener->openedURLs().size(), 1u);
}

TEST_F(SimpleExecutorsTest, SendShortcutPostsOneDownAndOneUp) {
    model().sendShortcut("⌘ W");
    const auto posted = keys->posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, EventType::keyDown);
    EXPECT_EQ(posted[1].type, EventType::keyUp);
    for (const auto& event : posted) {
        EXPECT_EQ(event.keyCode, kKeyW);
        // Exact equality also rules out stray modifier bits on either event.
        EXPECT_EQ(event.flags, kCommand);
    }
    EXPECT_TRUE(desktop->windowsOf(frontPid).empty());  // the front window closed
}

TEST_F(SimpleExecutorsTest, SendShortcutRefusesUnknownKeysAndSkipsAnEventThatCannotBeMade) {
    model().sendShortcut("⌘ Banana");
    EXPECT_EQ(*model().statusMessage, "快捷键转换无效：⌘ Banana");
    EXPECT_TRUE(keys->posted().empty());

    // The two events are made independently: when the key down cannot be made, the key up is still
    // posted.
    keys->setCreationFails(EventType::keyDown, true);
    model().sendShortcut("F5");
    ASSERT_EQ(keys->posted().size(), 1u);
    EXPECT_EQ(keys->posted()[0].type, EventType::keyUp);
    EXPECT_EQ(keys->posted()[0].flags, 0u);
}

TEST_F(SimpleExecutorsTest, InsertTextPastesAndPutsTheOldTextBack) {
    pasteboard->setString("旧内容");
    model().insertText("你好");
    EXPECT_EQ(*model().statusMessage, "已输入短语。");
    EXPECT_EQ(pasteboard->string(), "你好");
    EXPECT_EQ(desktop->pastedTexts(),
              (std::vector<std::pair<std::int32_t, std::string>>{{frontPid, "你好"}}));
    ASSERT_EQ(keys->posted().size(), 2u);
    EXPECT_EQ(keys->posted()[0].keyCode, kKeyV);
    EXPECT_EQ(keys->posted()[0].flags, kCommand);

    // The restore is due 0.8 s after the insert, so at 0.79 s the inserted text must still be
    // there for the application that pastes it.
    time.advance(0.79);
    EXPECT_EQ(pasteboard->string(), "你好");
    time.advance(0.01);
    EXPECT_EQ(pasteboard->string(), "旧内容");
}

TEST_F(SimpleExecutorsTest, APasteboardThatRefusesTheTextGetsNoPaste) {
    pasteboard->setString("旧内容");
    pasteboard->setRefusesText(true);
    model().insertText("你好");
    EXPECT_EQ(*model().statusMessage, "无法输入短语：剪贴板不接受文本。");
    EXPECT_TRUE(keys->posted().empty());
    EXPECT_TRUE(desktop->pastedTexts().empty());
    // An empty queue shows that no restore was scheduled for a text that never got onto the
    // pasteboard.
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

TEST_F(SimpleExecutorsTest, RestoreLeavesWhatTheUserCopiedMeanwhile) {
    pasteboard->setString("旧内容");
    model().insertText("你好");
    pasteboard->setString("用户复制");
    // The restore goes ahead only if the pasteboard still holds the inserted text; here it finds
    // the user's copy and does nothing.
    time.advance(1);
    EXPECT_EQ(pasteboard->string(), "用户复制");
}

TEST_F(SimpleExecutorsTest, WithoutAnEarlierTextTheInsertedTextStays) {
    // Blanks count as content, unlike the empty string. The pasteboard held no text before, so
    // there is nothing to put back and nothing is queued.
    model().insertText("  ");
    EXPECT_EQ(*model().statusMessage, "已输入短语。");
    EXPECT_EQ(time.queue.pendingCount(), 0u);
    time.advance(1);
    EXPECT_EQ(pasteboard->string(), "  ");
}

TEST_F(SimpleExecutorsTest, TwoInsertsInARowLeaveTheFirstText) {
    pasteboard->setString("旧内容");
    model().insertText("第一");
    time.advance(0.3);
    // This insert saves "第一" as the earlier text and is due at 0.3 + 0.8 = 1.1 s, while the first
    // restore is due at 0.8 s. The original text is therefore not brought back by either one.
    model().insertText("第二");
    time.advance(0.5);  // the first restore finds "第二" and leaves it
    EXPECT_EQ(pasteboard->string(), "第二");
    time.advance(0.3);  // the second restore puts back what the first insert put there
    EXPECT_EQ(pasteboard->string(), "第一");
}

TEST_F(SimpleExecutorsTest, EmptyTextTouchesNothing) {
    pasteboard->setString("旧内容");
    // The count is taken after the setup, so only clears made by insertText could change it.
    const int clears = pasteboard->clears();
    model().insertText("");
    EXPECT_EQ(*model().statusMessage, "短语内容为空。");
    EXPECT_EQ(pasteboard->clears(), clears);
    EXPECT_TRUE(keys->posted().empty());
}

}  // namespace
}  // namespace nuvek::test
