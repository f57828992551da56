// Parsing and drawing a full logger memory: 131,072 bytes holding one data
// set of 16,349 records.
#include "../tests/dataset/ImageBuilder.h"

#include "prompts/Prompts.h"
#include "app/UMain.h"
#include "logger/DataSetModel.h"
#include "logger/LoadResult.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

QByteArray fullMemory()
{
    // One data set of 16,349 records, then padded with 0xFF bytes up to the full 131,072-byte
    // memory.
    QByteArray image = buildImage({countingSet(16349, 0x7000)});
    image.resize(131072, '\xFF');
    return image;
}

void BM_ParseImageFullMemory(benchmark::State& state)
{
    DataSetModel model;
    // The same raw image is parsed again on every iteration.
    model.RawImage = fullMemory();
    for (auto _ : state) {
        if (model.ParseImage(618) != LoadResult::Success)
            state.SkipWithError("parse failed");
        // Keeps the parsed readings observable, so the parse cannot be optimised away.
        benchmark::DoNotOptimize(model.Readings.data());
    }
}
BENCHMARK(BM_ParseImageFullMemory)->Unit(benchmark::kMillisecond);

void BM_DrawDataSetFullMemory(benchmark::State& state)
{
    TfrmMain main;
    main.Meter.DataSets.RawImage = fullMemory();
    // The graph is shown and the image parsed once, outside the loop, so only DrawDataSet is
    // timed.
    main.DataLogger.ShowDataLoggerGraph();
    if (main.DataLogger.ParseImage() != LoadResult::Success)
        state.SkipWithError("parse failed");
    for (auto _ : state)
        main.DataLogger.DrawDataSet(0);
}
BENCHMARK(BM_DrawDataSetFullMemory)->Unit(benchmark::kMillisecond);

} // namespace

