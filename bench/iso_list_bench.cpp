// Opening an image and listing every path: the whole directory tree is read
// and indexed at open, so this is the cost the wizard pays when the user
// picks an image. The images are made by bench/iso_bench.sh, which names
// their folder in TARNWICK_BENCH_IMAGES.
#include "common/iso/iso_image.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void OpenAndList(benchmark::State& state, const std::string& path) {
  uint64_t paths = 0;
  for (auto _ : state) {
    Common::IsoImage image{Common::string(path.c_str())};
    if (!image.valid()) {
      state.SkipWithError("image does not open");
      return;
    }
    paths = 0;
    for (const auto& entry : image.pathMap) {
      benchmark::DoNotOptimize(entry.first.c_str());
      ++paths;
    }
  }
  state.counters["paths"] = static_cast<double>(paths);
}

// Registers one benchmark per image that exists.
const bool registered = [] {
  const char* folder = std::getenv("TARNWICK_BENCH_IMAGES");
  std::string dir = folder ? folder : "build/bench-images";
  for (const char* files : {"1000", "10000", "100000"}) {
    std::string path = dir + "/files_" + files + ".iso";
    if (std::filesystem::exists(path))
      benchmark::RegisterBenchmark((std::string("OpenAndList/") + files).c_str(), OpenAndList, path)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
  }
  return true;
}();

} // namespace
