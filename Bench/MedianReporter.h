// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dustwick::bench {

// Prints as the console reporter does and keeps each benchmark's median real
// time and median CPU time per iteration (its only times when it ran without
// repetitions), so that a benchmark program can compare two of them after
// the run. The CPU time counts the benchmark's own thread only (unless the
// benchmark measures the whole process) and none of the time other programs
// take from it: on a busy machine it is the steadier of the two for work
// done on that thread.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median) {
                const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                m_seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / unit;
                m_cpuSeconds[run.run_name.function_name] = run.GetAdjustedCPUTime() / unit;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median real time of the benchmark registered as `name`, in seconds.
    std::optional<double> seconds(const std::string& name) const { return lookUp(m_seconds, name); }

    // The median CPU time per iteration of the benchmark registered as
    // `name`, in seconds.
    std::optional<double> cpuSeconds(const std::string& name) const {
        return lookUp(m_cpuSeconds, name);
    }

private:
    static std::optional<double> lookUp(const std::map<std::string, double>& times,
                                        const std::string& name) {
        const auto found = times.find(name);
        if (found == times.end())
            return std::nullopt;
        return found->second;
    }

    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_cpuSeconds;
};

// Initializes Google Benchmark with the program's arguments, adding
// "--benchmark_enable_random_interleaving=true" unless the caller chose
// otherwise: two benchmarks that a program compares then have their
// repetitions interleaved, so that a change in the machine's load weighs on
// both alike. False when an argument was not understood (it has been
// reported).
inline bool initializeInterleaved(int argc, char** argv) {
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    const bool chosen = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::string(argument).starts_with("--benchmark_enable_random_interleaving");
    });
    if (!chosen)
        arguments.insert(arguments.begin() + 1, interleaving);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

} // namespace dustwick::bench
