/*
 * Exercises the about page against a real AppModel: which section it shows, which button it
 * highlights, and what it refreshes on coming on screen. Tests change the model or click a button,
 * call flush so that the page catches up, and then read the page back. The model has to exist
 * before the page is built, and showing the page is a step of its own because it can change the
 * model.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>

#include <vector>

#include "settings/views/AboutPanelView.h"
#include "settings/views/AboutSectionButton.h"
#include "settings/views/FeedbackRequestPanelView.h"
#include "settings/views/SettingsCard.h"
#include "settings/views/SettingsCardsView.h"
#include "settings/views/SettingsStatusRow.h"
#include "support/ui/UiFixture.h"
#include "ui/ModelRefresh.h"
#include "ui/controls/CapsuleLabel.h"

namespace nuvek::test {
namespace {

class AboutPanelViewTest : public UiFixture {
  protected:
    // Built on first use, so a test can prepare the model before the page reads it. The page is
    // returned unshown; tests that need it on screen call show themselves.
    AboutPanelView& page() {
        if (!page_) {
            refresh_ = std::make_unique<ModelRefresh>(model().objectWillChange);
            // The services are made by a callback rather than passed once. The last one, the
            // package writer, is null because no test here saves feedback.
            page_ = std::make_unique<AboutPanelView>(model(), *refresh_, [this] {
                return FeedbackServices{
                    pasteboard, [] { return std::vector<std::shared_ptr<const ImageHandle>>(); },
                    opener, uuids, nullptr};
            });
            page_->resize(1000, 700);
        }
        return *page_;
    }
    // Returns a list rather than one title, so that no highlight or two at once would be noticed.
    std::vector<QString> highlighted() {
        std::vector<QString> titles;
        for (AboutSectionButton* button : page().sectionButtons()) {
            if (button->isSelected()) titles.push_back(button->text());
        }
        return titles;
    }
    AboutSectionButton* button(const QString& title) {
        for (AboutSectionButton* each : page().sectionButtons()) {
            if (each->text() == title) return each;
        }
        return nullptr;
    }

    // The page is built with this object, so it is declared first and destroyed after the page.
    std::unique_ptr<ModelRefresh> refresh_;
    std::unique_ptr<AboutPanelView> page_;
};

const std::vector<QString> settingsOnly = {"设置"};

TEST_F(AboutPanelViewTest, SixCardsWithTheAboutTextAndNoHealthCheck) {
    makeModel();
    page().show();
    flush();
    ASSERT_NE(page().settingsCards(), nullptr);
    std::vector<QString> titles;
    for (SettingsCard* card : page().settingsCards()->cards()) titles.push_back(card->title());
    EXPECT_EQ(titles, (std::vector<QString>{"快捷键", "软件说明", "软件更新", "运行与权限", "诊断",
                                            "启动与常驻"}));
    bool about = false;
    bool sheet = false;
    // The two sentences differ in a single word, 关于 (about) against 设置 (settings). The page must
    // carry the first wording and not the second.
    for (QWidget* widget : page().findChildren<QWidget*>()) {
        about |= widget->accessibleName() == "状态栏可打开面板、关于和配置。";
        sheet |= widget->accessibleName() == "状态栏可打开面板、设置和配置。";
    }
    EXPECT_TRUE(about);
    EXPECT_FALSE(sheet);
    // Without version keys in the bundle: the defaults.
    EXPECT_EQ(page().versionLabel()->text(), "v0.0.0 (0)");
}

TEST_F(AboutPanelViewTest, ShowSettingsHighlightsSettingsWhateverWasShown) {
    AppModel& m = makeModel();
    m.selectedAboutSection = std::string("需求");
    page().show();
    flush();
    EXPECT_EQ(page().shownTitle(), "需求");
    EXPECT_EQ(highlighted(), std::vector<QString>{"需求"});
    // One call must change both the section and the module, even when another section was on
    // display.
    m.showSettings();
    flush();
    EXPECT_EQ(page().shownTitle(), "设置");
    EXPECT_EQ(highlighted(), settingsOnly);
    EXPECT_EQ(m.selectedModuleName.get(), "关于");
}

// Building and showing differ here. While the page is unshown, the title falls back to 设置 but no
// button matches the model's value, so none is highlighted. Showing it writes 设置 into the model,
// and the highlight follows.
TEST_F(AboutPanelViewTest, AnUnknownSectionShowsTheSettingsThenBecomesSettingsOnShow) {
    AppModel& m = makeModel();
    m.selectedAboutSection = std::string();
    page();
    flush();
    EXPECT_EQ(page().shownTitle(), "设置");
    EXPECT_TRUE(highlighted().empty());
    page().show();
    flush();
    EXPECT_EQ(m.selectedAboutSection.get(), "设置");
    EXPECT_EQ(highlighted(), settingsOnly);
}

TEST_F(AboutPanelViewTest, ComingOnScreenReadsTrustAgain) {
    AppModel& m = makeModel();
    accessibility->setTrusted(false);
    m.advancedListeningAuthorized = false;
    page().show();
    flush();
    // Trust changes while the page is hidden, and the test makes no further call on the model. The
    // second show must therefore cause the new reading.
    page().hide();
    accessibility->setTrusted(true);  // granted in the system's settings meanwhile
    page().show();
    flush();
    SettingsStatusRow* trust = nullptr;
    for (auto* row : page().findChildren<SettingsStatusRow*>()) {
        if (row->titleLabel()->text() == "辅助功能") trust = row;
    }
    ASSERT_NE(trust, nullptr);
    EXPECT_EQ(trust->pill()->text(), "完整");
}

TEST_F(AboutPanelViewTest, SwitchingSectionsGivesAnEmptyFormAgain) {
    AppModel& m = makeModel();
    page().show();
    flush();
    QTest::mouseClick(button("需求"), Qt::LeftButton);
    flush();
    EXPECT_EQ(m.selectedAboutSection.get(), "需求");
    ASSERT_NE(page().feedbackForm(), nullptr);
    EXPECT_EQ(page().settingsCards(), nullptr);
    EXPECT_EQ(page().feedbackForm()->header(), nullptr);  // the page's title stands in for it
    page().feedbackForm()->detailEditor()->setPlainText("写了一半");

    QTest::mouseClick(button("设置"), Qt::LeftButton);
    flush();
    // The accessor for the section not on display returns null, so each switch is checked from
    // both sides.
    EXPECT_EQ(page().feedbackForm(), nullptr);
    ASSERT_NE(page().settingsCards(), nullptr);
    QTest::mouseClick(button("需求"), Qt::LeftButton);
    flush();
    ASSERT_NE(page().feedbackForm(), nullptr);
    // The form is discarded on leaving its section: the half-written text is gone and the status
    // line is back to the hint.
    EXPECT_TRUE(page().feedbackForm()->detail().isEmpty());
    EXPECT_EQ(page().feedbackForm()->statusText(), FeedbackRequestPanelView::hintText);
}

}  // namespace
}  // namespace nuvek::test
