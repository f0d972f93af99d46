/*
 * Checks the path from a changed published value to the widgets that show it. Assigning to a field
 * fires the shared signal, ModelRefresh schedules one pass for a later turn of the event loop, and
 * that pass runs the callbacks of the visible views. Bindings are tested apart from the signal:
 * update() is called by hand and applies only what differs from last time.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <memory>

#include "WillChangeSignal.h"
#include "support/ui/UiFixture.h"
#include "ui/Binding.h"
#include "ui/ModelRefresh.h"

namespace nuvek {
namespace {

// The signal stands first because both published fields take it in their initialisers, and members
// are built in declaration order.
struct Fields {
    WillChangeSignal signal;
    Published<int> count{signal, 0};
    Published<std::string> name{signal, "a"};
};

TEST(ModelRefreshTest, ManyChangesInOneTurnGiveOneRefreshAfterTheValuesAreStored) {
    Fields fields;
    ModelRefresh refresh(fields.signal);
    QWidget view;
    view.show();
    int runs = 0;
    int seen = -1;
    refresh.watch(&view, [&] {
        ++runs;
        seen = fields.count;
    });
    fields.count = 1;
    fields.count = 2;
    fields.name = "b";
    EXPECT_TRUE(refresh.isScheduled());
    EXPECT_EQ(runs, 0);  // never inside the assignment: the value is not stored yet
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(refresh.refreshCount(), 1u);
    // A turn without a new change must not run the watcher again.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(ModelRefreshTest, HiddenViewsCatchUpWhenShownAndDestroyedViewsAreForgotten) {
    Fields fields;
    ModelRefresh refresh(fields.signal);
    QWidget window;
    window.show();
    auto hidden = new QWidget(&window);
    hidden->hide();
    auto doomed = std::make_unique<QWidget>();
    doomed->show();
    int hiddenRuns = 0;
    int doomedRuns = 0;
    refresh.watch(hidden, [&] { ++hiddenRuns; });
    refresh.watch(doomed.get(), [&] { ++doomedRuns; });
    fields.count = 5;
    // The view dies after the pass is scheduled but before it runs, so its callback must be
    // dropped by then.
    doomed.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(hiddenRuns, 0);
    EXPECT_EQ(doomedRuns, 0);
    // The missed refresh runs inside show() itself, with no event processing in between.
    hidden->show();
    EXPECT_EQ(hiddenRuns, 1);
    hidden->hide();
    hidden->show();
    EXPECT_EQ(hiddenRuns, 1);  // nothing changed meanwhile
}

TEST(ModelRefreshTest, BindingsSetOnlyChangedValuesAndLeaveAFocusedFieldAlone) {
    Fields fields;
    QWidget window;
    auto label = new QLabel(&window);
    auto field = new QLineEdit(&window);
    window.show();
    Bindings bindings;
    int applied = 0;
    bindings.bind([&] { return fields.count.get(); }, [&](int) { ++applied; });
    bindings.text(label, [&] { return QString::fromStdString(fields.name); });
    bindings.text(field, [&] { return QString::fromStdString(fields.name); });
    bindings.update();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(label->text(), "a");
    EXPECT_EQ(field->text(), "a");
    bindings.update();
    EXPECT_EQ(applied, 1);

    // A widget gets keyboard focus only in an active window.
    ASSERT_TRUE(test::activate(window));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->setText("typed");
    field->setCursorPosition(2);
    fields.name = "b";
    fields.count = 3;
    bindings.update();
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(label->text(), "b");
    EXPECT_EQ(field->text(), "typed");
    EXPECT_EQ(field->cursorPosition(), 2);
}

}  // namespace
}  // namespace nuvek
