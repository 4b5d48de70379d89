#pragma once
// Runs the benchmarks that the command line chose, and ends with 1 where one of them
// reported an error or none matched, so that a broken benchmark is seen by whoever
// starts it: Google Benchmark itself ends with 0 either way.

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

// Passes each report on to the reporter that --benchmark_format chose, noting an error.
class FehlerMerken : public benchmark::BenchmarkReporter {
public:
    explicit FehlerMerken(benchmark::BenchmarkReporter* anzeige) : m_anzeige(anzeige) {}

    bool ReportContext(const Context& kontext) override { return m_anzeige->ReportContext(kontext); }
    void ReportRuns(const std::vector<Run>& laeufe) override
    {
        for (const Run& lauf : laeufe)
            m_fehler = m_fehler || lauf.error_occurred;
        m_anzeige->ReportRuns(laeufe);
    }
    void Finalize() override { m_anzeige->Finalize(); }

    bool fehler() const { return m_fehler; }

private:
    benchmark::BenchmarkReporter* m_anzeige;
    bool m_fehler = false;
};

}  // namespace bench

// After benchmark::Initialize: the exit code of the run.
inline int gewaehlteBenchmarksAusfuehren()
{
    bench::FehlerMerken bericht(benchmark::CreateDefaultDisplayReporter());
    const size_t gelaufen = benchmark::RunSpecifiedBenchmarks(&bericht);
    benchmark::Shutdown();
    return gelaufen == 0 || bericht.fehler() ? 1 : 0;
}

inline int benchmarksAusfuehren(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    return gewaehlteBenchmarksAusfuehren();
}
