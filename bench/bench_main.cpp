// The benchmark's entry: the usual console output, then every benchmark as a
// multiple of the 64000-byte copy of the same run, so that figures from busy
// and idle machines compare.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

class AgainstMemcpy : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      // With repetitions only the median counts.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      times_.emplace_back(run.benchmark_name(), seconds);
      if (run.run_name.function_name == "BM_Memcpy64000") memcpy_ = seconds;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (memcpy_ <= 0) return;
    std::printf("\nAs multiples of BM_Memcpy64000 in this run:\n");
    for (const auto& [name, seconds] : times_) {
      std::printf("  %-44s %8.1fx\n", name.c_str(), seconds / memcpy_);
    }
  }

 private:
  std::vector<std::pair<std::string, double>> times_;
  double memcpy_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  AgainstMemcpy reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
