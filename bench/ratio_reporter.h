// The console reporter of every benchmark program here, keeping each
// benchmark's adjusted real time by function name so that main() can print
// the ratios of the run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Time of benchmark a over time of benchmark b; 0 when either did not run.
    double ratio(const std::string& a, const std::string& b) const {
        const auto ta = times.find(a), tb = times.find(b);
        if (ta == times.end() || tb == times.end() || tb->second <= 0) return 0;
        return ta->second / tb->second;
    }
    std::map<std::string, double> times;
};
