// The parts of the program that run inside the process: decoding the pictures, one animation tick
// with its repaint, and the handlers on their own.
#include <benchmark/benchmark.h>

#include "engine_form.h"
#include "engine_window.h"
#include "frame_pictures.h"

#include <QApplication>
#include <QTest>

#include <stdexcept>

namespace {

// The first decoding in a process is the one the program pays at start: nothing of the carried
// JPEGs or the decoder is in memory yet. It happens once, so it is timed once.
void DecodeFramePicturesFirstInProcess(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FramePictureDecoding().result());
}
BENCHMARK(DecodeFramePicturesFirstInProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Later decodings: the JPEGs and the decoder are warm; the pixels still go to fresh memory.
void DecodeFramePicturesWarm(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FramePictureDecoding().result());
}
BENCHMARK(DecodeFramePicturesWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

const FramePictures &pictures()
{
    static const FramePictures decoded = FramePictureDecoding().result();
    return decoded;
}

// One tick of the running animation on the real window, and the repaint it causes.
void TickWithRepaint(benchmark::State &state)
{
    EngineForm form(pictures());
    form.show();
    if (!QTest::qWaitForWindowActive(&form))
        throw std::runtime_error("the window did not become active");
    QCoreApplication::processEvents();
    for (auto _ : state) {
        emit form.Timer1->Timer();
        QCoreApplication::processEvents();
    }
    state.counters["frame"] = form.engine.l;
}
BENCHMARK(TickWithRepaint)->Unit(benchmark::kMicrosecond);

// The handlers alone, against a platform that only keeps what it is given.
class KeepingPlatform : public WindowPlatform
{
public:
    const QImage &holderPicture(int holderNumber) const override
    {
        return pictures().at(std::size_t(holderNumber - 1));
    }
    void setPicture(const QImage &picture) override { shown = picture; }
    void setInterval(int milliseconds) override { interval = milliseconds; }
    void processPendingEvents() override { }
    void closeWindow() override { }
    [[noreturn]] void endProgram() override { throw std::logic_error("the benchmark never ends the program"); }

    QImage shown;
    int interval = 50;
};

class Handlers : public benchmark::Fixture
{
public:
    void SetUp(benchmark::State &) override { engine.OnActivate(); }

    KeepingPlatform platform;
    EngineWindow engine{platform};
};

BENCHMARK_F(Handlers, OnTimerTick)(benchmark::State &state)
{
    for (auto _ : state)
        engine.OnTimerTick();
    benchmark::DoNotOptimize(platform.shown);
}

BENCHMARK_F(Handlers, OnPictureMouseMove)(benchmark::State &state)
{
    float x = 0;
    for (auto _ : state) {
        engine.OnPictureMouseMove(0, 0, x, 12.5f);
        x = x < 14.8f ? x + 0.1f : 0;
    }
    benchmark::DoNotOptimize(platform.interval);
}

BENCHMARK_F(Handlers, OnPictureKeyPress)(benchmark::State &state)
{
    for (auto _ : state) {
        qint16 key = ',';
        engine.OnPictureKeyPress(key);
    }
    benchmark::DoNotOptimize(engine.n);
}

BENCHMARK_F(Handlers, OnPictureClick)(benchmark::State &state)
{
    for (auto _ : state)
        engine.OnPictureClick();
    benchmark::DoNotOptimize(engine.nm);
}

} // namespace

int main(int argc, char *argv[])
{
    // The window is drawn in memory: the measure is the program's own work, not a display's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
