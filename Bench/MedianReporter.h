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

// The program's arguments (ending with a null pointer, as argv does) with
// "--benchmark_enable_random_interleaving=true" added unless the caller
// chose otherwise.
inline std::vector<char*> withInterleaving(int argc, char** argv) {
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    const bool chosen = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::string(argument).starts_with("--benchmark_enable_random_interleaving");
    });
    if (!chosen)
        arguments.insert(arguments.begin() + 1, interleaving);
    arguments.push_back(nullptr);
    return arguments;
}

} // namespace dustwick::bench
