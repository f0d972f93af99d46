// Saving a feedback package with one full-screen screenshot, on the calling thread as the form
// does it: the PNG encoding of a 3000 x 2000 image dominates. The counter "encodeShare" is the
// part of each save spent encoding.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchFolder.h"
#include "OffscreenBenchmarkMain.h"
#include "platform/Paths.h"
#include "platform/qt/QtImageHandle.h"
#include "platform/sim/ManualClock.h"
#include "settings/FeedbackPackageWriter.h"

namespace {

using namespace nuvek;

// Something like a screenshot: flat panels, gradients, text and a little noise, so the encoder
// finds what it finds on a real screen rather than a single colour.
QImage screenshot() {
    QImage image(3000, 2000, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 246, 249));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 3000, 0);
    band.setColorAt(0, QColor(5, 92, 242));
    band.setColorAt(1, QColor(31, 51, 117));
    painter.fillRect(0, 0, 3000, 120, band);
    for (int row = 0; row < 60; ++row) {
        painter.fillRect(200, 200 + row * 28, 2600, 24,
                         row % 2 ? QColor(255, 255, 255) : QColor(247, 250, 251));
        painter.setPen(QColor(18, 20, 23));
        painter.drawText(
            220, 218 + row * 28,
            QStringLiteral("第 %1 行 ⌃ + ⌥ + K  打开启动器  /Applications/云杉工坊.app").arg(row));
    }
    painter.end();
    unsigned seed = 7;
    for (int y = 0; y < 2000; y += 3) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 3000; x += 5) {
            seed = seed * 1103515245 + 12345;
            if ((seed >> 16) % 11 == 0) line[x] = qRgb(int(seed >> 8) & 255, 200, 210);
        }
    }
    return image;
}

void BM_FeedbackSaveOneScreenshot(benchmark::State& state) {
    bench::BenchFolder home;
    auto clock = std::make_shared<ManualClock>();
    const FeedbackPackageWriter writer(
        clock, Paths::sandboxed(home.path()),
        {{"CFBundleShortVersionString", "1.4.2"}, {"CFBundleVersion", "142"}});
    const auto image = std::make_shared<QtImageHandle>(screenshot());
    const std::vector<FeedbackAttachment> attachments = {{"1", image, "clipboard-1.png"}};
    double encodeSeconds = 0;
    double saveSeconds = 0;
    for (auto _ : state) {
        const auto encodeStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(image->pngData());
        const auto saveStart = std::chrono::steady_clock::now();
        auto result = writer.write("启动器偶尔不弹出。", "微信 nuvek", attachments);
        const auto end = std::chrono::steady_clock::now();
        if (!result) state.SkipWithError(result.error().description.c_str());
        encodeSeconds += std::chrono::duration<double>(saveStart - encodeStart).count();
        saveSeconds += std::chrono::duration<double>(end - saveStart).count();
        state.SetIterationTime(std::chrono::duration<double>(end - saveStart).count());
        clock->advance(1);
    }
    state.counters["encodeShare"] = encodeSeconds / saveSeconds;
}
BENCHMARK(BM_FeedbackSaveOneScreenshot)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return nuvek::bench::runOffscreenBenchmarks(argc, argv);
}
