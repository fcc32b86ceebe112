#pragma once

// A console reporter that keeps the real and CPU times of every run, so
// that a benchmark program can print ratios of two runs at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
    // Under the run's name without an aggregate's suffix: with repetitions
    // the mean comes last and stays, also where only aggregates are shown.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean")
                continue;
            times[run.run_name.str()] = run.GetAdjustedRealTime();
            cpuTimes[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "<what>: <ours / theirs>" when both ran.
    void printRatio(const char *what, const std::string &ours, const std::string &theirs) const
    {
        printRatioOf(times, what, ours, theirs);
    }

    // The same for the CPU times.
    void printCpuRatio(const char *what, const std::string &ours, const std::string &theirs) const
    {
        printRatioOf(cpuTimes, what, ours, theirs);
    }

private:
    static void printRatioOf(const std::map<std::string, double> &of, const char *what,
                             const std::string &ours, const std::string &theirs)
    {
        const auto a = of.find(ours);
        const auto b = of.find(theirs);
        if (a != of.end() && b != of.end())
            std::printf("%s: %.2f\n", what, a->second / b->second);
    }
};

} // namespace bench
