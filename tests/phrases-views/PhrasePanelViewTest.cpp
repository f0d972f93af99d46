/*
 * Drives the phrase page through real Qt events and checks the widgets, the model and phrases.json
 * against each other. showPage() hosts the page in an activated window and joins it to the model
 * through a ModelRefresh; after a change, flush() lets pending updates reach the widgets before
 * they are checked. Text edits reach the model at once but the file only after a delay on the
 * manual clock, while adding a phrase or using the checkbox saves immediately. The last tests
 * cover the colours of a row, first as plain values and then as drawn pixels.
 */
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "phrases/PhraseItemJson.h"
#include "phrases/views/EmptyPhraseView.h"
#include "phrases/views/PhraseCardRow.h"
#include "phrases/views/PhrasePanelView.h"
#include "phrases/views/PhraseRowLook.h"
#include "phrases/views/PhraseTableHeader.h"
#include "support/ui/UiFixture.h"
#include "ui/HostedViews.h"
#include "ui/ModelRefresh.h"
#include "ui/SymbolView.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek::test {
namespace {

class PhrasePage : public UiFixture {
  protected:
    // Fills the model in memory only; nothing is written to disk. The selection is cleared so that
    // a test can tell which action set it.
    AppModel& modelWithPhrases(std::vector<PhraseItem> phrases) {
        AppModel& m = makeModel();
        m.phrases = std::move(phrases);
        m.selectedPhraseID = std::nullopt;
        return m;
    }
    PhrasePanelView& showPage(AppModel& m) {
        refresh_ = std::make_unique<ModelRefresh>(m.objectWillChange);
        window_ = std::make_unique<QWidget>();
        window_->resize(900, 600);
        auto* layout = new QVBoxLayout(window_.get());
        QWidget* page = HostedViews::modulePage(ModuleNames::phrases, m, *refresh_, window_.get());
        EXPECT_NE(page, nullptr);
        layout->addWidget(page);
        // Without an active window the fields would not get keyboard focus, and the typing tests
        // rely on it.
        EXPECT_TRUE(activate(*window_));
        flush();
        // The factory returns a plain QWidget, and the cast is unchecked: it holds because the
        // phrases module is the one asked for above.
        return *static_cast<PhrasePanelView*>(page);
    }
    std::filesystem::path phrasesFile() const {
        return paths.applicationSupport / "nuvek-hotkeys" / "phrases.json";
    }
    // A missing file and one that cannot be decoded both come back as an empty list, so compare
    // with a list that has entries to prove that a save took place.
    std::vector<PhraseItem> onDisk() const {
        if (!std::filesystem::exists(phrasesFile())) return {};
        auto decoded = decodePhraseItemsDocument(readTextFile(phrasesFile()));
        return decoded ? *decoded : std::vector<PhraseItem>{};
    }

    // Declared before the window so that it is destroyed after it: the page inside the window was
    // given a reference to this object.
    std::unique_ptr<ModelRefresh> refresh_;
    std::unique_ptr<QWidget> window_;
};

PhraseItem phrase(std::string id, std::string trigger, std::string output, bool enabled = true) {
    return PhraseItem{std::move(id), std::move(trigger), std::move(output), enabled, ""};
}

TEST_F(PhrasePage, WithoutPhrasesOnlyTheHeadAndTheEmptyStateShowAndBothButtonsAdd) {
    AppModel& m = modelWithPhrases({});
    PhrasePanelView& page = showPage(m);
    EXPECT_TRUE(page.emptyView()->isVisible());
    EXPECT_FALSE(page.scrollArea()->isVisible());
    // The drawing must be one the symbol set knows, so the name is checked both on the view and in
    // SystemSymbols.
    const auto symbols = page.emptyView()->findChildren<SymbolView*>();
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols.front()->name(), "text.badge.plus");
    EXPECT_TRUE(SystemSymbols::has("text.badge.plus"));
    EXPECT_EQ(page.emptyView()->addButton()->text(), "新增快捷短语");
    // Nothing is selected yet, so there is nothing to delete. The button becomes usable once the
    // first phrase is added and selected.
    EXPECT_FALSE(page.header()->deleteButton()->isEnabled());
    EXPECT_EQ(page.header()->addButton()->toolTip(), "新增快捷短语");
    EXPECT_EQ(page.header()->deleteButton()->toolTip(), "删除选中短语");

    QTest::mouseClick(page.emptyView()->addButton(), Qt::LeftButton);
    flush();
    ASSERT_EQ(m.phrases->size(), 1u);
    EXPECT_EQ(m.phrases->front().trigger, "ppdz");
    EXPECT_EQ(*m.selectedPhraseID, m.phrases->front().id);
    EXPECT_TRUE(page.scrollArea()->isVisible());
    EXPECT_TRUE(page.header()->deleteButton()->isEnabled());
    QTest::mouseClick(page.header()->addButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(m.phrases->size(), 2u);
    EXPECT_EQ(page.rows().size(), 2u);
    // No time is advanced before this check, so both additions were saved without the delay that
    // typing has.
    EXPECT_EQ(onDisk(), *m.phrases);

    QTest::mouseClick(page.header()->deleteButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(m.phrases->size(), 1u);
    EXPECT_EQ(*m.selectedPhraseID, m.phrases->front().id);  // the one before the last
}

// The abbreviation is stored trimmed, without blanks and in lower case as it is typed; the caret
// stays where the user is typing.
TEST_F(PhrasePage, TheAbbreviationIsNormalisedWhileTyping) {
    AppModel& m = modelWithPhrases({phrase("A", "", "甲")});
    PhrasePanelView& page = showPage(m);
    QLineEdit* field = page.rows().front()->triggerField();
    field->setFocus();
    // Keys arrive one by one and the text is normalised after each: the blanks vanish and the
    // capitals are lowered, leaving "abc" with the caret at 3.
    QTest::keyClicks(field, " Ab C");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(m.phrases->front().trigger, "abc");
    EXPECT_EQ(field->cursorPosition(), 3);
    // Typing in the middle shows that the caret is not thrown to the end: x goes in at 1 and moves
    // it to 2, and the blank that follows is dropped without moving it further.
    field->setCursorPosition(1);
    QTest::keyClicks(field, "X ");
    EXPECT_EQ(field->text(), "axbc");
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_EQ(m.phrases->front().trigger, "axbc");
}

TEST_F(PhrasePage, EditsSelectTheirRowAndRestartTheSaveDelay) {
    AppModel& m = modelWithPhrases({phrase("A", "aa", "甲"), phrase("B", "bb", "乙")});
    // Writes the starting state first, so the later checks can see the old text on disk while a
    // save is still pending.
    m.savePhrasesOnly();
    PhrasePanelView& page = showPage(m);
    PhraseCardRow* second = page.rows()[1];
    second->outputEditor()->setFocus();
    second->outputEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(second->outputEditor(), " 2");
    EXPECT_EQ(*m.selectedPhraseID, "B");
    // The second keystroke comes 0.3 s after the first ones. Another 0.3 s makes 0.6 s since the
    // first but only 0.3 s since the last, so the 0.35 s delay must have started over; 0.05 s more
    // completes it.
    time.advance(0.3);
    QTest::keyClicks(second->outputEditor(), "3");
    time.advance(0.3);
    EXPECT_EQ(onDisk()[1].output, "乙");  // 0.3 s after the last keystroke: not yet
    time.advance(0.05);
    EXPECT_EQ(onDisk()[1].output, "乙 23");

    PhraseCardRow* first = page.rows()[0];
    first->triggerField()->setFocus();
    QTest::keyClicks(first->triggerField(), "x");
    // Typing in the other row moves the selection there without a click on the row.
    EXPECT_EQ(*m.selectedPhraseID, "A");
    time.advance(0.35);
    EXPECT_EQ(onDisk()[0].trigger, "aax");
}

TEST_F(PhrasePage, TheCheckboxSavesAtOnceAndAClickInARowsGapSelectsIt) {
    AppModel& m = modelWithPhrases({phrase("A", "aa", "甲"), phrase("B", "bb", "乙")});
    PhrasePanelView& page = showPage(m);
    PhraseCardRow* second = page.rows()[1];
    QTest::mouseClick(second->enabledBox(), Qt::LeftButton);
    EXPECT_FALSE(m.phrases->at(1).enabled);
    EXPECT_FALSE(onDisk().at(1).enabled);  // no delay
    // Using the checkbox also selects its row, which gives the gap click below something to
    // change.
    EXPECT_EQ(*m.selectedPhraseID, "B");

    PhraseCardRow* first = page.rows()[0];
    // Between the abbreviation field and the output editor.
    const QPoint gap((first->triggerField()->geometry().right() + first->outputEditor()->x()) / 2,
                     first->height() / 2);
    // The click has to reach the row itself: on a field or the editor, that child would receive it
    // and the row's own handling would not be tested.
    QTest::mouseClick(first, Qt::LeftButton, {}, gap);
    flush();
    EXPECT_EQ(*m.selectedPhraseID, "A");
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(second->isSelected());
}

TEST_F(PhrasePage, RowsFollowTheListWithoutRebuildingTheOnesThatStay) {
    AppModel& m = modelWithPhrases({phrase("A", "aa", "甲"), phrase("B", "bb", "乙")});
    PhrasePanelView& page = showPage(m);
    // The widget's address is kept to compare later. A rebuilt row would lose the focus and caret
    // of someone typing in it.
    PhraseCardRow* b = page.rows()[1];
    // The first phrase gets another id and the second keeps its own, so only the first row may
    // change.
    m.phrases = std::vector<PhraseItem>{phrase("C", "cc", "丙"), phrase("B", "bb", "乙")};
    flush();
    ASSERT_EQ(page.rows().size(), 2u);
    EXPECT_EQ(page.rows()[0]->phraseID(), "C");
    EXPECT_EQ(page.rows()[1], b);
}

TEST_F(PhrasePage, ShowingThePageReadsThePermissionAgain) {
    AppModel& m = modelWithPhrases({});
    // Changed after the model is made and before the page is shown, so the value checked below was
    // read on showing.
    accessibility->setTrusted(false);
    showPage(m);
    EXPECT_FALSE(*m.advancedListeningAuthorized);
}

TEST(PhraseRowLook, EachStateHasItsLook) {
    const PhraseRowLook selected = phraseRowLook(true, true);
    EXPECT_EQ(selected, phraseRowLook(true, false));  // selection outranks the pointer
    EXPECT_EQ(selected.from, Theme::opacity(Theme::accent(), 0.12));
    EXPECT_EQ(selected.border, Theme::opacity(Theme::accent(), 0.45));
    EXPECT_EQ(selected.borderWidth, 1.5);
    const PhraseRowLook hovered = phraseRowLook(false, true);
    EXPECT_EQ(hovered.from, Theme::opacity(Theme::glowBlue(), 0.045));
    EXPECT_FALSE(hovered.diagonal);
    const PhraseRowLook rest = phraseRowLook(false, false);
    EXPECT_TRUE(rest.diagonal);
    EXPECT_EQ(rest.border, Theme::white(0.7));
    // The ends of the blend must equal the two looks exactly, including the diagonal flag, so that
    // a finished animation leaves no trace of the other state.
    EXPECT_EQ(mixedLook(rest, selected, 1), selected);
    EXPECT_EQ(mixedLook(rest, selected, 0), rest);
}

// The selected row is tinted blue where the others stay white; the picture is kept for a look.
TEST_F(PhrasePage, TheSelectedRowIsTintedAndThePageIsDrawn) {
    AppModel& m =
        modelWithPhrases({phrase("A", "ppdz", "通讯地址"), phrase("B", "qm", "签名\n第二行")});
    m.selectedPhraseID = "A";
    PhrasePanelView& page = showPage(m);
    // A real wait that runs the event loop: advancing the manual clock would not move a Qt
    // animation.
    QTest::qWait(200);  // the selection's animation
    PhraseCardRow* selected = page.rows()[0];
    PhraseCardRow* other = page.rows()[1];
    // Both samples sit 4 pixels from the right edge at half height, so they differ by the row's
    // look and not by the place measured.
    const QColor tinted = pixel(*selected, {selected->width() - 4, selected->height() / 2});
    const QColor plain = pixel(*other, {other->width() - 4, other->height() / 2});
    EXPECT_LT(tinted.red(), plain.red());
    EXPECT_GE(tinted.blue(), tinted.red());
    // A fixed name in the temporary folder, so each run overwrites the picture of the last.
    const QString shot = QDir::temp().filePath("nuvek-phrases-page.png");
    EXPECT_TRUE(render(*window_).save(shot));
}

}  // namespace
}  // namespace nuvek::test
