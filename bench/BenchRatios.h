#pragma once

// The ratio of a benchmark to its floor in the same run, printed after the usual table:
// wall and CPU time of the engine's side over the floor's, against the target. A program
// names its pairs with compare() before running; the registry lives for the program.

#include <db/LocalTime.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string engine, floor; // function name, then "/arg" when the benchmark takes one
    double target = 0;
};

inline std::vector<Ratio>& ratios()
{
    static std::vector<Ratio> all;
    return all;
}

// For a static initialiser: `const bool x = compare(...)`.
inline bool compare(std::string engine, std::string floor, double target)
{
    ratios().push_back({std::move(engine), std::move(floor), target});
    return true;
}

// The console table, then one line per pair: the median of the repetitions where there
// are some, else the run itself.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type == Run::RT_Aggregate)
                continue;
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty())
                key += '/' + run.run_name.args;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            Seconds& s = m_times[key];
            if (median || !s.median)
                s = {run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit, median};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio& r : ratios()) {
            const auto e = m_times.find(r.engine), f = m_times.find(r.floor);
            if (e == m_times.end() || f == m_times.end() || f->second.wall <= 0 || f->second.cpu <= 0)
                continue; // filtered out or failed
            const double wall = e->second.wall / f->second.wall, cpu = e->second.cpu / f->second.cpu;
            std::printf("%-44s / %-36s wall %5.2fx  cpu %5.2fx  (at most %.1fx: %s)\n", r.engine.c_str(), r.floor.c_str(), wall, cpu, r.target,
                        wall <= r.target ? "met" : "MISSED");
        }
        std::fflush(stdout);
    }

private:
    struct Seconds {
        double wall = 0, cpu = 0;
        bool median = false;
    };
    std::map<std::string, Seconds> m_times;
};

// Initialise, run with the ratio reporter, shut down. Timestamps convert as in the program,
// with the local zone named once.
inline int runBenchmarks(int& argc, char** argv)
{
    db::nameLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
