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
// time per iteration (its only time when it ran without repetitions), so
// that a benchmark program can compare two of them after the run.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median)
                m_seconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median real time of the benchmark registered as `name`, in seconds.
    std::optional<double> seconds(const std::string& name) const {
        const auto found = m_seconds.find(name);
        if (found == m_seconds.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, double> m_seconds;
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
