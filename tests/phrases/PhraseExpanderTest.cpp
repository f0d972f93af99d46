/*
 * Drives phrase expansion from typed keys to the text in the editor, with simulated taps,
 * pasteboard, posted keys and a clock the tests move by hand. A test writes its phrase list first,
 * because startModel loads it, then types, then lets time pass. A completed trigger swallows its
 * last key at once, while the Delete presses, the paste and the status message come only when the
 * queue runs. Two later steps hang on the clock: the expander starts listening again, and the
 * former pasteboard contents come back.
 */
#include "support/phrases/PhraseFixture.h"

namespace nuvek::test {
namespace {

// Key codes of Delete and V, then the modifier bits as they stand in an event's flags. A posted
// press is recognised by comparing both exactly.
constexpr std::int64_t kDelete = 51;
constexpr std::int64_t kV = 9;
constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kOption = 0x80000;
constexpr std::uint64_t kControl = 0x40000;

class PhraseExpansion : public PhraseFixture {
  protected:
    // Types a sequence: plain characters, and "⌫" Delete, "⏎" Return, "⇥" Tab, "⎋" Escape; "⌥",
    // "⌃" or "⌘" hold that modifier for the next character only.
    void typeSequence(std::string_view sequence) {
        // A modifier mark sets this and uses continue to skip the reset at the loop's end, so it
        // lasts for one further item. Delete, Return, Tab and Escape do not use it but still clear
        // it.
        std::uint64_t held = 0;
        for (std::size_t at = 0; at < sequence.size();) {
            // Moves `at` past the mark only when it matches, so the failed tests in the chain
            // below leave the position alone and the matching branches need no step of their own.
            const auto starts = [&](std::string_view mark) {
                if (!sequence.substr(at).starts_with(mark)) return false;
                at += mark.size();
                return true;
            };
            if (starts("⌫")) {
                keyboard.press(InputEvent::keyboard(EventType::keyDown, kDelete, 0));
            } else if (starts("⏎")) {
                keyboard.type("\n");
            } else if (starts("⇥")) {
                keyboard.type("\t");
            } else if (starts("⎋")) {
                keyboard.press(InputEvent::typing(53, u"\x1b"));
            } else if (starts("⌥")) {
                held = kOption;
                continue;
            } else if (starts("⌃")) {
                held = kControl;
                continue;
            } else if (starts("⌘")) {
                held = kCommand;
                continue;
            } else {
                std::size_t length = 1;
                const auto lead = static_cast<unsigned char>(sequence[at]);
                // The UTF-8 lead byte gives the character's length: "地" begins with 0xE5, so three
                // bytes are typed as one key. Without this a character would be torn into several
                // keys.
                if (lead >= 0xC0) length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                keyboard.type(sequence.substr(at, length), held);
                at += length;
            }
            held = 0;
        }
        // The queue runs once, after the whole sequence. An expansion completed midway therefore
        // posts its keys only after the remaining characters have been typed.
        time.queue.runReady();
    }
    // The keys the program posted, as "⌫" for a Delete press and "⌘V" for a Command-V press.
    std::string postedPresses() const {
        std::string presses;
        for (const auto& event : keys->posted()) {
            if (event.type != EventType::keyDown) continue;
            // The flags must match exactly, so a Delete sent with a modifier shows up as "?" and
            // fails the comparison instead of passing as a plain one.
            if (event.keyCode == kDelete && event.flags == 0) {
                presses += "⌫";
            } else if (event.keyCode == kV && event.flags == kCommand) {
                presses += "⌘V";
            } else {
                presses += "?";
            }
        }
        return presses;
    }
    std::vector<std::shared_ptr<SimEventTap>> expanderTaps() const {
        std::vector<std::shared_ptr<SimEventTap>> found;
        // The expander's tap is told apart from other live taps by two traits together: it sits at
        // the session location and its mask holds key-down and nothing else.
        for (const auto& tap : taps->liveTaps()) {
            if (tap->location() == EventTap::Location::session &&
                tap->mask() == eventMaskBit(EventType::keyDown)) {
                found.push_back(tap);
            }
        }
        return found;
    }
};

TEST_F(PhraseExpansion, TheSampleTriggerBecomesItsOutputInTheFrontApplication) {
    pasteboard->setString("旧内容");
    AppModel& m = startModel();
    keyboard.type("ppdz");
    EXPECT_EQ(editorText(), "ppd");  // the last key is swallowed
    ASSERT_EQ(taps->swallowed().size(), 1u);
    EXPECT_EQ(taps->swallowed().front().typedText(), u"z");

    time.queue.runReady();
    EXPECT_EQ(editorText(), "通讯地址");
    // Three Deletes for a trigger of four characters: the "z" was swallowed, so only "ppd" has to
    // go before the paste.
    EXPECT_EQ(postedPresses(), "⌫⌫⌫⌘V");
    const auto posted = keys->posted();
    // Four presses, each with its release. The last release still carries Command, as it belongs
    // to Command-V.
    ASSERT_EQ(posted.size(), 8u);
    EXPECT_EQ(posted.back().type, EventType::keyUp);
    EXPECT_EQ(posted.back().flags, kCommand);
    EXPECT_EQ(*m.statusMessage, "已展开快捷短语：ppdz");

    // The former contents return 0.8 s after the paste: at 0.79 s the output is still there, 0.01
    // s later it is gone.
    time.advance(0.79);
    EXPECT_EQ(pasteboard->string(), "通讯地址");
    time.advance(0.01);
    EXPECT_EQ(pasteboard->string(), "旧内容");
}

TEST_F(PhraseExpansion, WhatTheUserCopiedMeanwhileIsLeftInPlace) {
    pasteboard->setString("旧内容");
    startModel();
    typeSequence("ppdz");
    // Still inside the 0.8 s before the restore, so the user's copy lands while the restore is
    // pending. The second that follows takes the clock past it.
    time.advance(0.5);
    pasteboard->userCopies("新复制");
    time.advance(1);
    EXPECT_EQ(pasteboard->string(), "新复制");
}

TEST_F(PhraseExpansion, TheBufferFollowsWhatIsTyped) {
    // In "ppd⌥zz" the first z carries Option and is ignored, so the buffer stays "ppd" and the
    // plain z completes the trigger. "ppd⌘z" has no plain z and expands nothing.
    const struct {
        const char* typed;
        bool expands;
    } cases[] = {
        {"ppdz", true},   {"PPDZ", true},  // Shift
        {"xppdz", true},                   // the trigger ends the buffer
        {"ppd⌫dz", true},                  // the buffer follows the correction
        {"ppd⌥zz", true},                  // a held Option: ignored, the buffer stays
        {"ppd⌃zz", true}, {"ppd⌘z", false},  {"pp dz", false},  // a blank empties the buffer
        {"pp-dz", false}, {"pp⏎dz", false},  {"pp⇥dz", false},
        {"pp⎋dz", false}, {"pp地dz", false},  // a letter, but not of the trigger
        {"ppdx", false},
    };
    for (const auto& c : cases) {
        // Every case starts the model again and clears the editor, so that neither typed text nor
        // an expansion of the case before can decide this one.
        startModel();
        desktop->setText(editorPid, "");
        typeSequence(c.typed);
        time.advance(1);
        // Only the end is compared, since text ahead of the trigger stays: "xppdz" leaves "x" in
        // front of the output.
        EXPECT_EQ(editorText().ends_with("通讯地址"), c.expands)
            << c.typed << " → " << editorText();
    }
}

TEST_F(PhraseExpansion, KeysTypingMoreThanOneCharacterEmptyTheBuffer) {
    startModel();
    typeSequence("pp");
    // One key that types two characters. Were it merely skipped, the buffer would still hold "pp"
    // and the following "dz" would expand; no expansion shows that it was emptied.
    keyboard.press(InputEvent::typing(10, u"dd"));
    typeSequence("dz");
    EXPECT_EQ(editorText(), "ppdddz");
    // One character of several code units counts as one.
    writePhrases({phrase("E",
                         "e\xCC\x81"
                         "1",
                         "重音")});  // e and a combining acute
    // The list is read at start, so the model has to be started again after writePhrases.
    startModel();
    desktop->setText(editorPid, "");
    // Two code units but one character, so it is buffered. It also matches the trigger's small e,
    // as case is ignored for the whole character.
    keyboard.press(InputEvent::typing(10, u"E\u0301"));
    typeSequence("1");
    time.advance(1);
    EXPECT_EQ(editorText(), "重音");
}

TEST_F(PhraseExpansion, CharactersAreUnicodeLetterAndDigits) {
    writePhrases({phrase("A", "Ée地址", "甲")});
    startModel();
    // Trigger and typing differ in the case of the second letter, and the Chinese characters count
    // as letters like the rest.
    typeSequence("ÉE地址");
    time.advance(1);
    EXPECT_EQ(editorText(), "甲");
}

// The buffer holds the last 48 characters: a 48-character trigger expands after a long run of
// typing, a 49-character one never does.
TEST_F(PhraseExpansion, TheBufferIsAWindowOfFortyEightCharacters) {
    // "y" and "x" occur only at the front, so a match needs the whole trigger in the buffer. With
    // 49 characters the "x" has already dropped out when the last "k" arrives.
    const std::string fits = "y" + std::string(47, 'k');
    const std::string tooLong = "x" + std::string(48, 'k');
    writePhrases({phrase("L", tooLong, "太长"), phrase("F", fits, "刚好")});
    startModel();
    // The 60 leading characters fill the window first, so the trigger fits only if older
    // characters make room for it.
    typeSequence(std::string(60, 'z') + fits);
    time.advance(1);
    EXPECT_EQ(editorText(), std::string(60, 'z') + "刚好");
    desktop->setText(editorPid, "");
    typeSequence(tooLong);
    time.advance(1);
    EXPECT_EQ(editorText(), tooLong);
}

TEST_F(PhraseExpansion, LongerTriggersWinThenTheListOrder) {
    // "dz" stands first in the list, yet "ppdz" wins by length. " AB " and "ab" become the same
    // trigger once trimmed and lower-cased, so the earlier entry wins. The disabled phrase and the
    // one without output never expand, and "g h" and "i.j" are not reached by typing "gh" and
    // "ij".
    writePhrases({phrase("S", "dz", "短"), phrase("L", "ppdz", "长"), phrase("X", " AB ", "先"),
                  phrase("Y", "ab", "后"), phrase("D", "cd", "停", false), phrase("O", "ef", ""),
                  phrase("B", "g h", "空格"), phrase("P", "i.j", "标点")});
    startModel();
    const struct {
        const char* typed;
        const char* text;
    } cases[] = {
        {"ppdz", "长"}, {"ab", "先"}, {"cd", "cd"}, {"ef", "ef"}, {"gh", "gh"}, {"ij", "ij"},
    };
    for (const auto& c : cases) {
        desktop->setText(editorPid, "");
        typeSequence(c.typed);
        time.advance(1);
        typeSequence(" ");  // empties a buffer that did not expand
        EXPECT_EQ(editorText(), std::string(c.text) + " ") << c.typed;
    }
}

TEST_F(PhraseExpansion, ThisProgramsOwnWindowsNeitherExpandNorTouchTheBuffer) {
    startModel();
    typeSequence("pp");
    workspace->setFrontmost(selfPid);
    // The whole trigger is typed here without effect, and the "pp" from before stays buffered. Had
    // these keys been buffered too, the "dz" below would not complete a trigger.
    typeSequence("xxppdz");
    EXPECT_TRUE(keys->posted().empty());
    workspace->setFrontmost(editorPid);
    typeSequence("dz");
    time.advance(1);
    EXPECT_EQ(editorText(), "通讯地址");
}

TEST_F(PhraseExpansion, KeysDuringTheReArmPassAndAreNotBuffered) {
    startModel();
    typeSequence("ppdz");
    time.advance(0.1);
    // These keys reach the editor but not the buffer, so the "dz" typed after the re-arm finds no
    // "pp" ahead of it. Only a full trigger typed afterwards expands.
    typeSequence("pp");
    time.advance(0.1);  // re-armed
    typeSequence("dz");
    EXPECT_EQ(editorText(), "通讯地址ppdz");
    typeSequence("ppdz");
    time.advance(1);
    EXPECT_EQ(editorText(), "通讯地址ppdz通讯地址");
}

TEST_F(PhraseExpansion, TheTapFollowsThePhrasesThePauseAndThePermission) {
    writePhrases({phrase("A", "aa", "甲", false)});
    AppModel& m = startModel();
    EXPECT_TRUE(expanderTaps().empty());  // nothing enabled

    m.addPhrase();
    EXPECT_EQ(expanderTaps().size(), 1u);
    m.togglePaused();
    EXPECT_TRUE(expanderTaps().empty());
    m.togglePaused();
    EXPECT_EQ(expanderTaps().size(), 1u);
    // Once the added phrase is gone only the disabled one is left, and the tap is removed with the
    // last phrase that needs it.
    m.selectedPhraseID = m.phrases->back().id;
    m.deleteSelectedPhrase();
    EXPECT_TRUE(expanderTaps().empty());

    accessibility->setTrusted(false);
    m.refreshAuthorizationAndReloadIfNeeded();
    // An enabled phrase now wants the tap, but without the permission none is created and the
    // status line says why. Granting it and refreshing is enough to bring the tap, with no further
    // edit.
    m.addPhrase();
    time.queue.runReady();
    EXPECT_TRUE(expanderTaps().empty());
    EXPECT_EQ(*m.statusMessage, "快捷短语需要辅助功能授权。");
    accessibility->setTrusted(true);
    m.refreshAuthorizationAndReloadIfNeeded();
    EXPECT_EQ(expanderTaps().size(), 1u);
}

TEST_F(PhraseExpansion, ARefusedTapIsReportedAndASystemDisabledTapComesBack) {
    taps->setCreationFails(EventTap::Location::session, true);
    AppModel& m = startModel();
    EXPECT_TRUE(expanderTaps().empty());
    EXPECT_EQ(*m.statusMessage, "快捷短语监听启动失败，请重新授权辅助功能。");

    taps->setCreationFails(EventTap::Location::session, false);
    // A reload tries again to create the tap, so the model need not be restarted after a refusal.
    m.savePhrasesAndReload();
    ASSERT_EQ(expanderTaps().size(), 1u);
    for (auto reason : {EventType::tapDisabledByTimeout, EventType::tapDisabledByUserInput}) {
        // Cleared so that the second reason has to produce the message itself and cannot pass on
        // the one left by the first.
        m.statusMessage = "";
        const auto tap = expanderTaps().front();
        EXPECT_EQ(tap->disableBySystem(reason), EventTap::Decision::pass);
        // The tap is enabled again by the time the callback returns; the message is looked for
        // only after the queue has run.
        EXPECT_TRUE(tap->isEnabled());
        time.queue.runReady();
        EXPECT_EQ(*m.statusMessage, "快捷短语监听已自动恢复。");
    }
    typeSequence("ppdz");
    EXPECT_EQ(editorText(), "通讯地址");
}

// The pasteboard gets back every type it held, under the one condition that it still holds
// exactly the pasted text.
TEST_F(PhraseExpansion, EveryTypeOfThePasteboardComesBack) {
    using Items = std::map<std::string, std::string, std::less<>>;
    const std::string plain(SimPasteboard::plainTextType);
    // The length is given because the bytes contain a zero, at which construction from a plain
    // literal would stop.
    const Items imageOnly{{"image/png", std::string("\x89PNG\0\x01", 6)}};
    const Items richAndPlain{{"text/html", "<b>粗</b>"}, {plain, "粗"}};
    // Text inserted by a rule and text from a phrase must both give the pasteboard back, so the
    // same checks run for each.
    for (const bool throughRule : {false, true}) {
        for (const Items& before : {imageOnly, richAndPlain}) {
            pasteboard->userCopiesItems(before);
            AppModel& m = startModel();
            if (throughRule) {
                m.insertText("规则文本");
            } else {
                typeSequence("ppdz");
            }
            const std::string pasted = throughRule ? "规则文本" : "通讯地址";
            // While the paste is in progress the plain text is the only item; the image or the
            // HTML is absent until the restore.
            EXPECT_EQ(pasteboard->snapshot().items, (Items{{plain, pasted}}));
            time.advance(0.8);
            EXPECT_EQ(pasteboard->snapshot().items, before);
        }
        // An empty pasteboard leaves the pasted text: there is nothing to give back.
        pasteboard->userCopiesItems({});
        AppModel& m = startModel();
        throughRule ? m.insertText("规则文本") : typeSequence("ppdz");
        time.advance(1);
        EXPECT_EQ(pasteboard->string(), throughRule ? "规则文本" : "通讯地址");
    }
}

TEST_F(PhraseExpansion, APasteThatCannotBeSentSaysSoAndGivesThePasteboardBack) {
    pasteboard->setString("旧内容");
    AppModel& m = startModel();
    keys->setCreationFails(EventType::keyDown, true);
    typeSequence("ppdz");
    EXPECT_EQ(*m.statusMessage, "快捷短语展开失败：无法发送粘贴按键。");
    // Nothing was pasted, so the contents are back without the 0.8 s wait. The editor keeps "ppd":
    // no Delete arrived, and the swallowed "z" is lost.
    EXPECT_EQ(pasteboard->string(), "旧内容");
    EXPECT_EQ(editorText(), "ppd");
    // The expander is listening again after the re-arm.
    keys->setCreationFails(EventType::keyDown, false);
    // The expander re-arms after a failed paste as well, and the trigger would not be noticed
    // before that.
    time.advance(0.2);
    typeSequence("ppdz");
    EXPECT_EQ(*m.statusMessage, "已展开快捷短语：ppdz");
}

TEST_F(PhraseExpansion, TypedTextReachesNeitherTheLogNorTheStatusLine) {
    writePhrases({phrase("S", "Sig", "签名：秘密输出")});
    AppModel& m = startModel();
    typeSequence("hello secretword sig");
    time.advance(1);
    typeSequence(" done");
    EXPECT_EQ(editorText(), "hello secretword 签名：秘密输出 done");
    // The message names the trigger as the list spells it, "Sig", not as it was typed, and leaves
    // the output out.
    EXPECT_EQ(*m.statusMessage, "已展开快捷短语：Sig");
    const std::string log = eventsLog();
    EXPECT_FALSE(log.empty());  // the log is on and has lines of its own
    // Both the typed words and the phrase's output are searched for. The trigger is not among
    // them.
    for (const char* secret : {"hello", "secretword", "done", "秘密输出"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

}  // namespace
}  // namespace nuvek::test
