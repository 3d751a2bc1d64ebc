// Copying a string shares its buffer: the time must not grow with its length.
#include "common/base/string.h"

#include <benchmark/benchmark.h>

#include <string>

static void StringCopy(benchmark::State& state) {
  const std::string bytes(static_cast<size_t>(state.range(0)), 'x');
  Common::string source(bytes.data(), bytes.size());
  for (auto _ : state) {
    Common::string copy(source);
    benchmark::DoNotOptimize(copy.c_str());
  }
  state.SetLabel(std::to_string(state.range(0)) + " bytes");
}
BENCHMARK(StringCopy)->RangeMultiplier(16)->Range(16, 16 << 20);

// The same lengths with std::string, which copies bytes, for comparison.
static void StdStringCopy(benchmark::State& state) {
  const std::string source(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    std::string copy(source);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(StdStringCopy)->RangeMultiplier(16)->Range(16, 16 << 20);
