// libFuzzer target for the recognition-data reader: no input may crash it or make it allocate beyond the
// file's size, and whatever it accepts must write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/print_tracker/recognition_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivo::Result<kivo::vision::RecognitionData> read = kivo::vision::DecodeRecognitionData({data, size});
    if (!read) {
        if (read.message().empty()) std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = kivo::vision::EncodeRecognitionData(*read);
    if (written.size() != size || !std::equal(written.begin(), written.end(), data)) std::abort();
    return 0;
}
