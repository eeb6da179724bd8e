// Marking and counting the owned cards and tattoos of the collection panel.
#include "collection/deck_manager.h"

#include <array>
#include <string>
#include <vector>

#include "run/cast.h"
#include "run/game_manager.h"
#include "settings/choose_language.h"

namespace kivo {

namespace {

// A character's row: the fragment a picture's sprite name contains, and the end of its label ("of N").
struct Row {
    std::string fragment;
    std::string suffix;
};

// What differs between cards and tattoos.
struct Kind {
    std::string_view spritePrefix;  // of the pictures' sprite names
    std::string_view markerPrefix;  // of the collection's marker names
    std::vector<Row> rows;          // by character index
    std::string totalSuffix;
};

// The rows of one kind from the roster, with the set's total of that kind.
Kind KindOf(std::string_view spritePrefix, std::string_view markerPrefix, int CastMember::*number) {
    Kind kind{spritePrefix, markerPrefix, {}, {}};
    int total = 0;
    for (const CastMember& member : kCast) {
        const int n = member.*number;
        kind.rows.push_back(
            {std::string(spritePrefix) + std::string(member.fragment), " /" + std::to_string(n)});
        total += n;
    }
    kind.totalSuffix = "/" + std::to_string(total);
    return kind;
}

const Kind kCards = KindOf("CD_", "Kartu_", &CastMember::cards);
const Kind kTattoos = KindOf("TO_", "Tattoo_", &CastMember::tattoos);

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
            labels[k]->text = std::to_string(counters[k]) + kind.rows[k].suffix;
    }
    if (totalLabel) totalLabel->text = std::string(TotalPrefix()) + std::to_string(total) + kind.totalSuffix;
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
