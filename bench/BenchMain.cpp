// The benchmarks start as the program does: the model is initialised once.
#include "model/project/ModelSetup.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    InitializeModel();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
