// The About page offscreen: building it (sidebar, the six settings cards) up to its first
// painted frame, and switching its section (the old section's view replaced by the new one,
// laid out and painted).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>

#include <functional>
#include <memory>
#include <string>

#include "BenchDesktop.h"
#include "OffscreenBenchmarkMain.h"
#include "settings/views/AboutPanelView.h"
#include "settings/views/FeedbackRequestPanelView.h"
#include "ui/ModelRefresh.h"

namespace {

using namespace nuvek;

// The program's services for the feedback form, as the main window hands them over.
std::function<FeedbackServices()> forms(AppModel& model) {
    return [&model] { return FeedbackServices::forProgram(model); };
}

void paint(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    benchmark::DoNotOptimize(image.bits());
}

void BM_AboutPageBuild(benchmark::State& state) {
    bench::BenchDesktop desktop;
    ModelRefresh refresh(desktop.model().objectWillChange);
    for (auto _ : state) {
        AboutPanelView page(desktop.model(), refresh, forms(desktop.model()));
        page.resize(1040, 700);
        page.show();
        paint(page);
    }
}
BENCHMARK(BM_AboutPageBuild)->Unit(benchmark::kMillisecond);

void BM_AboutPageSwitchSection(benchmark::State& state) {
    bench::BenchDesktop desktop;
    AppModel& model = desktop.model();
    ModelRefresh refresh(model.objectWillChange);
    AboutPanelView page(model, refresh, forms(model));
    page.resize(1040, 700);
    page.show();
    paint(page);
    bool request = false;
    for (auto _ : state) {
        request = !request;
        model.selectedAboutSection = std::string(request ? "需求" : "设置");
        refresh.refreshNow();
        paint(page);
        // The section taken down goes now, as the event loop would take it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_AboutPageSwitchSection)->Unit(benchmark::kMillisecond);

// One frame of the page as it stands: the share of the two measurements above that is painting.
void BM_AboutPagePaint(benchmark::State& state) {
    bench::BenchDesktop desktop;
    ModelRefresh refresh(desktop.model().objectWillChange);
    AboutPanelView page(desktop.model(), refresh, forms(desktop.model()));
    page.resize(1040, 700);
    page.show();
    for (auto _ : state) paint(page);
}
BENCHMARK(BM_AboutPagePaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return nuvek::bench::runOffscreenBenchmarks(argc, argv);
}
