// The Qt side of the platform: the main queue on the event loop, tray icons, screens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <thread>

#include "app/OpenPanelDialog.h"
#include "app/TrayStatusBar.h"
#include "app/TrayStatusItemView.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/QtScreens.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

// Runs the event loop until `done` is called (at most five seconds, a safety net only).
void runUntil(const std::function<void(std::function<void()> done)>& start) {
    // `done` has to be called from within the running loop. A quit before exec() has no effect,
    // and the loop would then wait for the five-second timer. That timer is tied to the loop, so
    // it goes away with it.
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    start([&loop] { loop.quit(); });
    loop.exec();
}

TEST(QtMainQueueTest, WorkRunsOnTheMainThreadInOrderOnTheNextTurn) {
    QtMainQueue queue;
    std::vector<int> ran;
    queue.async([&] { ran.push_back(1); });
    queue.async([&] { ran.push_back(2); });
    // async() must not run the work on the spot, even when called on the main thread.
    EXPECT_TRUE(ran.empty());
    runUntil([&](auto done) {
        // The third piece comes from another thread while the first two still wait, so it must be
        // queued behind them. Only that piece calls `done`, which means all three have run when
        // the loop ends.
        std::thread([&queue, &ran, done] {
            EXPECT_FALSE(queue.isMainThread());
            queue.async([&queue, &ran, done] {
                EXPECT_TRUE(queue.isMainThread());
                ran.push_back(3);
                done();
            });
        }).detach();
    });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(QtMainQueueTest, CancelledWorkNeverRunsAndRepeatingWorkStopsWhenCancelled) {
    QtMainQueue queue;
    bool cancelledRan = false;
    int ticks = 0;
    runUntil([&](auto done) {
        // The item is cancelled before the loop has turned once, so even a delay of zero must not
        // let it run.
        queue.after(0, [&] { cancelledRan = true; })->cancel();
        // The work needs its own handle to cancel itself, but every() returns that handle only
        // after taking the work. The shared holder is filled afterwards and read on the third
        // tick.
        auto repeating = std::make_shared<WorkItemRef>();
        *repeating = queue.every(0.001, [&ticks, repeating] {
            if (++ticks == 3) (*repeating)->cancel();
        });
        // Fifty milliseconds leave room for many more ticks of one millisecond, so a count of
        // exactly 3 shows that the cancel took effect.
        queue.after(0.05, done);
    });
    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(ticks, 3);
}

TEST(QtScreensTest, ConvertsToScreenCoordinatesAndBack) {
    const QRect qt(100, 50, 400, 300);
    // The bottom edge in Qt's coordinates is 50 + 300 = 350, and 900 - 350 gives y 550. The same
    // step turns it back.
    const WindowRect screen = QtScreens::fromQt(qt, 900);
    EXPECT_EQ(screen, (WindowRect{100, 550, 400, 300}));
    EXPECT_EQ(QtScreens::toQt(screen, 900), qt);
    const auto all = QtScreens().screens();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().frame.y, 0);  // the primary display sits at the origin
}

TEST(TrayStatusBarTest, DrawsTheTitleIntoTheIconAndHidesZeroLengthItems) {
    TrayStatusBar bar;
    std::vector<MenuAction> performed;
    auto item = bar.addItem("item", [&](MenuAction action) { performed.push_back(action); });
    const TrayStatusItemView* view = bar.viewOf(*item);
    ASSERT_NE(view, nullptr);

    // A length of zero hides the item; the next look, with a length of 48, must bring the same
    // view back.
    item->setLook({"", 0.0, {}, ""});
    EXPECT_FALSE(view->isShown());
    item->setLook({"42%", 48.0, {13, StatusItem::Font::Weight::semibold, true}, "当前音量：42%"});
    EXPECT_TRUE(view->isShown());
    EXPECT_EQ(view->toolTip(), QStringLiteral("当前音量：42%"));
    // The drawn shape depends on the fonts of the machine, so one pixel that is not fully
    // transparent is proof enough.
    bool drawn = false;
    for (int y = 0; y < view->iconImage().height() && !drawn; ++y) {
        for (int x = 0; x < view->iconImage().width() && !drawn; ++x) {
            drawn = qAlpha(view->iconImage().pixel(x, y)) > 0;
        }
    }
    EXPECT_TRUE(drawn);

    item->setMenu(statusMenuDescription(false, true));
    ASSERT_NE(view->menu(), nullptr);
    // QMenu counts separators as actions too, so the positions below shift whenever an entry is
    // added to or taken from the menu.
    const auto actions = view->menu()->actions();
    ASSERT_EQ(actions.size(), 14);
    EXPECT_EQ(actions[10]->text(), QStringLiteral("开机自动启动"));
    EXPECT_TRUE(actions[10]->isChecked());
    EXPECT_EQ(actions[13]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    actions[1]->trigger();
    EXPECT_EQ(performed, std::vector<MenuAction>{MenuAction::showWindow});

    bar.removeItem(item);
    // The test still holds the item, so it can be used to ask the bar, which must have forgotten
    // its view.
    EXPECT_EQ(bar.viewOf(*item), nullptr);
}

QFileDialog* openDialog() {
    // begin() hands back no dialog here, so it is looked up among the top-level widgets. The
    // visibility check passes over an earlier dialog that is finished but not yet deleted.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

TEST(OpenPanelDialogTest, AnswersOnceWithTheChosenItemOrNothing) {
    test::TemporaryFolder folder;
    const auto chosen = folder.path() / "Notes.app";
    test::writeTextFile(chosen, "");
    std::vector<std::optional<std::filesystem::path>> answers;
    const OpenPanelDialog::Options options{
        "选择 App、文件或文件夹", "选择", true, true, false, folder.path()};
    OpenPanelDialog::begin(options, [&](auto item) { answers.push_back(item); });
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择 App、文件或文件夹"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("选择"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->reject();

    OpenPanelDialog::begin(options, [&](auto item) { answers.push_back(item); });
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(chosen.string()));
    // accept() is protected in QFileDialog, so it is called by name through the meta object.
    QMetaObject::invokeMethod(dialog, "accept");  // as the confirming button does
    // Two dialogs give exactly two answers: nothing for the rejected one, then the chosen path.
    EXPECT_EQ(answers, (std::vector<std::optional<std::filesystem::path>>{std::nullopt, chosen}));
}

}  // namespace
}  // namespace nuvek
