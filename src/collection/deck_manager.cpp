// Marking and counting the owned cards and tattoos of the collection panel.
#include "collection/deck_manager.h"

#include <array>
#include <string>

#include "run/game_manager.h"
#include "settings/choose_language.h"

namespace kivo {

namespace {

// A character's row: the fragment a picture's sprite name contains, and the end of its label ("of N").
struct Row {
    std::string_view fragment;
    std::string_view suffix;
};

constexpr std::array<Row, 14> kCardRows = {{{"CD_Zephra", " /5"},
                                            {"CD_Mosswen", " /3"},
                                            {"CD_Toffa", " /4"},
                                            {"CD_Vesper", " /5"},
                                            {"CD_Opalia", " /2"},
                                            {"CD_Orvel", " /3"},
                                            {"CD_Cinder", " /1"},
                                            {"CD_Wisp", " /1"},
                                            {"CD_Quilla", " /1"},
                                            {"CD_Harrowe", " /1"},
                                            {"CD_Brann", " /1"},
                                            {"CD_Solenne", " /1"},
                                            {"CD_Nokta", " /1"},
                                            {"CD_Helio", " /1"}}};

constexpr std::array<Row, 14> kTattooRows = {{{"TO_Zephra", " /8"},
                                              {"TO_Mosswen", " /10"},
                                              {"TO_Toffa", " /8"},
                                              {"TO_Vesper", " /8"},
                                              {"TO_Opalia", " /9"},
                                              {"TO_Orvel", " /8"},
                                              {"TO_Cinder", " /5"},
                                              {"TO_Wisp", " /2"},
                                              {"TO_Quilla", " /2"},
                                              {"TO_Harrowe", " /2"},
                                              {"TO_Brann", " /2"},
                                              {"TO_Solenne", " /2"},
                                              {"TO_Nokta", " /2"},
                                              {"TO_Helio", " /2"}}};

// The total label's first word, by language index. A language without a row of its own (no language
// component on the screen, or an index past the table) reads like index 0.
constexpr std::array<std::string_view, 3> kTotalPrefix = {"Terkumpul ", "Collected ", "Terkumpul "};

std::string_view TotalPrefix() {
    const int language =
        ChooseLanguage::instance ? static_cast<int>(ChooseLanguage::instance->SelectedLanguage) : 0;
    return language >= 0 && language < int(kTotalPrefix.size()) ? kTotalPrefix[language] : kTotalPrefix[0];
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What differs between cards and tattoos.
struct Kind {
    std::string_view spritePrefix;  // of the pictures' sprite names
    std::string_view markerPrefix;  // of the collection's marker names
    const std::array<Row, 14>& rows;
    std::string_view totalSuffix;
};

const Kind kCards{"CD_", "Kartu_", kCardRows, "/30"};
const Kind kTattoos{"TO_", "Tattoo_", kTattooRows, "/70"};

// Gives the owned look to every picture whose sprite name, read as a marker name, is in the collection.
void Mark(const std::vector<Ref<SpriteImage>>& pictures, const Kind& kind,
          const std::shared_ptr<Material>& owned) {
    if (!owned) return;
    std::vector<std::string> markers;
    markers.reserve(pictures.size());
    for (const Ref<SpriteImage>& picture : pictures)
        markers.push_back(picture ? ReplaceAll(picture->sprite, kind.spritePrefix, kind.markerPrefix)
                                  : std::string());
    for (const std::string& entry : GameManager::listTerScan)
        for (std::size_t i = 0; i < pictures.size(); ++i)
            if (pictures[i] && markers[i] == entry) pictures[i]->material = owned;
}

// Counts the pictures drawn with the owned look under the first row whose fragment their sprite name holds;
// a picture that matches no row counts nowhere. Each count is shown as it is after adding.
void Count(const std::vector<Ref<SpriteImage>>& pictures, const Kind& kind,
           const std::shared_ptr<Material>& owned, std::vector<int>& counters,
           const std::vector<Ref<Label>>& labels, int& total, Label* totalLabel) {
    // Counters the layout left out start at 0.
    if (counters.size() < kind.rows.size()) counters.resize(kind.rows.size(), 0);
    for (const Ref<SpriteImage>& picture : pictures) {
        if (!picture || !owned || picture->material != owned) continue;
        std::size_t k = 0;
        while (k < kind.rows.size() && picture->sprite.find(kind.rows[k].fragment) == std::string::npos) ++k;
        if (k == kind.rows.size()) continue;
        ++counters[k];
        ++total;
        if (k < labels.size() && labels[k])
            labels[k]->text = std::to_string(counters[k]) + std::string(kind.rows[k].suffix);
    }
    if (totalLabel)
        totalLabel->text = std::string(TotalPrefix()) + std::to_string(total) + std::string(kind.totalSuffix);
}

}  // namespace

void DeckManager::Start() {
    CheckingCard();
    CheckingTatoo();
}

void DeckManager::CheckingCard() {
    Mark(ListKartu, kCards, normalMaterial);
    CheckingJumlahKartu();
}

void DeckManager::CheckingJumlahKartu() {
    Count(ListKartu, kCards, normalMaterial, jumlahKartu, JumlahKartudimiliki, JumlahSemuaKartu,
          TextJumlahSemuakartu.get());
}

void DeckManager::CheckingTatoo() {
    Mark(ListTatoo, kTattoos, normalMaterial);
    CheckingJumlahTattoo();
}

void DeckManager::CheckingJumlahTattoo() {
    Count(ListTatoo, kTattoos, normalMaterial, jumlahTatto, JumlahTattoodimiliki, JumlahSemuaTatoo,
          TextJumlahSemuaTatoo.get());
}

}  // namespace kivo
