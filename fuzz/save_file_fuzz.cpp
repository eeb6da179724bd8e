// libFuzzer target for the save file reader: no input may crash it, and whatever it accepts must write
// back to a stream that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "collection/nrbf_codec.h"
#include "collection/player_data_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivo::Result<kivo::PlayerData> read = kivo::nrbf::Decode({data, size});
    if (!read) {
        if (read.message().empty()) std::abort();
        return 0;
    }
    kivo::Result<kivo::Bytes> written = kivo::nrbf::Encode(*read);
    if (!written) std::abort();
    kivo::Result<kivo::PlayerData> again = kivo::nrbf::Decode(*written);
    if (!again || !(*again == *read)) std::abort();
    (void)kivo::ToJson(*read);
    return 0;
}
