// Writes the fuzzer's seed corpus into a folder: save files made by the codec itself, one per shape.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "collection/nrbf_codec.h"

namespace {

// Builds collections of chosen sizes, encodes each with the save-file codec and writes it as
// NAME.dat into the given folder, stopping with exit code 1 at the first failed write. Prefixes
// alternate from Kartu_, so three entries are Kartu_0, Tattoo_1 and Kartu_2.
kivo::PlayerData Collection(int entries) {
    kivo::PlayerData data;
    for (int i = 0; i < entries; ++i)
        data.ListKartuTerscan.Add((i % 2 ? "Tattoo_" : "Kartu_") + std::to_string(i));
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: save_file_seeds FOLDER\n";
        return 2;
    }
    std::vector<std::pair<std::string, kivo::PlayerData>> seeds = {
        {"empty", Collection(0)},
        {"one", Collection(1)},
        {"three", Collection(3)},
        {"four", Collection(4)},
        {"five", Collection(5)},
        {"thirty", Collection(30)},
        {"stored", {kivo::TrackedList::Restore({"Kartu_Boni", "Tattoo_Cici"}, 300, 7)}},
    };
    kivo::PlayerData text;
    // 130 bytes is past 127, the most a one-byte length prefix can hold in this format, so the
    // length takes two bytes.
    text.ListKartuTerscan.Add(std::string(130, 'k'));
    text.ListKartuTerscan.Add("Tattoo_Caf\u00e9");
    seeds.emplace_back("text", text);

    for (const auto& [name, data] : seeds) {
        const kivo::Result<kivo::Bytes> bytes = kivo::nrbf::Encode(data);
        std::ofstream out(std::string(argv[1]) + "/" + name + ".dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        // This also catches a file that did not open, since writing to such a stream leaves its
        // failure state set.
        if (!out) {
            std::cerr << "save_file_seeds: cannot write " << name << " in " << argv[1] << "\n";
            return 1;
        }
    }
    return 0;
}
