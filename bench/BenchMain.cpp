#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

// Speeds are reported as multiples of real time: audio seconds processed per CPU second.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
