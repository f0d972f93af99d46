// Time to the end of the first painted frame: the main window as the program builds it (its menu
// bar, the root view over the default rules) against a bare Qt Widgets window holding a 27-row
// table, in the same run. An iteration builds the window, shows it and waits for the turn of the
// event loop after its first frame; the fonts, styles and glyphs are warm by then.
//
// `--cold=main` or `--cold=bare` instead shows that one window in this fresh process and prints
// the milliseconds from the process's start to the end of its first frame (what a user waits for,
// fonts and all), then the CPU milliseconds the process spent by then, which a busy machine
// disturbs less. bench/startup.sh compares the first with the real program's.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QMenuBar>
#include <QMetaObject>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BenchDesktop.h"
#include "app/MainWindow.h"
#include "app/QtMenuRenderer.h"
#include "app/StartupWarmUp.h"
#include "shell/MainWindowPlacement.h"
#include "shell/MenuDescription.h"
#include "ui/RootView.h"
#include "ui/Theme.h"

namespace {

using namespace nuvek;

constexpr int kWidth = int(MainWindowPlacement::defaultWidth);
constexpr int kHeight = int(MainWindowPlacement::defaultHeight);

// Calls `done` on the turn of the event loop after the watched window's first paint event, as
// MainWindow::afterFirstFrame does for the main window.
class FirstFrameWatch final : public QObject {
  public:
    FirstFrameWatch(QWidget& window, std::function<void()> done) : done_(std::move(done)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && done_) {
            QMetaObject::invokeMethod(this, std::exchange(done_, nullptr), Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> done_;
};

std::unique_ptr<MainWindow> mainWindow(AppModel& model) {
    auto window = std::make_unique<MainWindow>();
    window->setWindowTitle(QStringLiteral("云杉工坊"));
    window->setMinimumSize(int(MainWindowPlacement::minimumWidth),
                           int(MainWindowPlacement::minimumHeight));
    QtMenuRenderer::renderBar(mainMenuDescription("云杉工坊"), *window->menuBar(),
                              [](MenuAction) {});
    window->setCentralWidget(new RootView(model, window.get()));
    window->resize(kWidth, kHeight);
    return window;
}

std::unique_ptr<QWidget> bareWindow() {
    auto window = std::make_unique<QWidget>();
    auto* table = new QTableWidget(27, 5);
    table->setHorizontalHeaderLabels({QStringLiteral("启用"), QStringLiteral("功能"),
                                      QStringLiteral("快捷键"), QStringLiteral("执行"),
                                      QStringLiteral("说明")});
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            table->setItem(
                row, column,
                new QTableWidgetItem(QStringLiteral("规则 %1 · %2").arg(row).arg(column)));
        }
    }
    table->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(table);
    window->resize(kWidth, kHeight);
    return window;
}

// Shows the window and returns at the end of its first frame.
void showAndWaitForFirstFrame(QWidget& window) {
    QEventLoop loop;
    FirstFrameWatch watch(window, [&loop] { loop.quit(); });
    window.show();
    loop.exec();
}

void BM_FirstFrameMainWindow(benchmark::State& state) {
    // The program's default font, for this window only.
    const QFont bareFont = QApplication::font();
    QApplication::setFont(Theme::bodyFont());
    bench::BenchDesktop desktop;
    desktop.model().load();
    for (auto _ : state) {
        auto window = mainWindow(desktop.model());
        showAndWaitForFirstFrame(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rules"] = double(desktop.model().items->size());
    QApplication::setFont(bareFont);
}
BENCHMARK(BM_FirstFrameMainWindow)->Unit(benchmark::kMillisecond);

void BM_FirstFrameBareTableWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto window = bareWindow();
        showAndWaitForFirstFrame(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameBareTableWindow)->Unit(benchmark::kMillisecond);

// The one cold window of `--cold=main|bare`.
int coldFirstFrame(const std::string& which, std::chrono::steady_clock::time_point start) {
    std::unique_ptr<bench::BenchDesktop> desktop;
    std::unique_ptr<QWidget> window;
    // As the program does beside its start-up.
    std::optional<StartupWarmUp> warmUp;
    if (which == "main") {
        // As the program does.
        QApplication::setFont(Theme::bodyFont());
        warmUp.emplace();
        desktop = std::make_unique<bench::BenchDesktop>();
        desktop->model().load();
        window = mainWindow(desktop->model());
    } else if (which == "bare") {
        window = bareWindow();
    } else {
        std::fprintf(stderr, "--cold takes main or bare\n");
        return 2;
    }
    showAndWaitForFirstFrame(*window);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("%.1f %.1f\n", spent.count(), double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    // Windows are measured without a display unless one is named.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (argc == 2 && std::strncmp(argv[1], "--cold=", 7) == 0) {
        return coldFirstFrame(argv[1] + 7, start);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
