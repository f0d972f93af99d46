// One frame of the volume panel painted offscreen, as each volume change on the hot corner paints
// it: the plate, the symbol and text, the track and the level.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "OffscreenBenchmarkMain.h"
#include "scroll/views/VolumeHUDView.h"

namespace {

void BM_VolumeHUDFrame(benchmark::State& state) {
    nuvek::VolumeHUDView view;
    view.resize(220, 76);
    QImage frame(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    double volume = 0;
    for (auto _ : state) {
        volume = volume >= 100 ? 0 : volume + 6.25;
        view.setVolume(volume);
        frame.fill(Qt::transparent);
        view.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_VolumeHUDFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return nuvek::bench::runOffscreenBenchmarks(argc, argv);
}
