// Encoding and decoding the save file of a 100-entry collection (the whole printed set).
#include <benchmark/benchmark.h>

#include <string>

#include "collection/nrbf_codec.h"

namespace {

// Measures the speed of turning a fixed 100-name collection into save-file bytes and back. Both
// benchmarks start from the same generated data and report bytes per second. The trailing index
// keeps names distinct: 0 and 14 share Character0 but end in _0 and _14.
kivo::PlayerData FullCollection() {
    kivo::PlayerData data;
    for (int i = 0; i < 30; ++i)
        data.ListKartuTerscan.Add("Kartu_Character" + std::to_string(i % 14) + "_" + std::to_string(i));
    for (int i = 0; i < 70; ++i)
        data.ListKartuTerscan.Add("Tattoo_Character" + std::to_string(i % 14) + "_" + std::to_string(i));
    return data;
}

void BM_save_file_encode_100(benchmark::State& state) {
    const kivo::PlayerData data = FullCollection();
    for (auto _ : state) {
        kivo::Result<kivo::Bytes> bytes = kivo::nrbf::Encode(data);
        benchmark::DoNotOptimize(bytes);
    }
    // The extra Encode runs after the timed loop, so finding the size costs no measured time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kivo::nrbf::Encode(data)->size()));
}
BENCHMARK(BM_save_file_encode_100);

void BM_save_file_decode_100(benchmark::State& state) {
    // Encoded once before timing starts; the dereference needs Encode to succeed.
    const kivo::Bytes bytes = *kivo::nrbf::Encode(FullCollection());
    for (auto _ : state) {
        kivo::Result<kivo::PlayerData> data = kivo::nrbf::Decode(bytes);
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_save_file_decode_100);

}  // namespace
