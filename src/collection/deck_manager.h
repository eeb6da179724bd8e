// The collection panel: gives owned cards and tattoos the owned look and counts them per character and in
// total, once, when it first runs.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/schema.h"
#include "host/ui/label.h"
#include "host/ui/sprite_image.h"

namespace kivo {

class DeckManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "DeckManager";
    static void Describe(Schema<DeckManager>& s) {
        s.Field("ListTatoo", &DeckManager::ListTatoo)
            .Field("ListKartu", &DeckManager::ListKartu)
            .Field("JumlahKartudimiliki", &DeckManager::JumlahKartudimiliki)
            .Field("JumlahTattoodimiliki", &DeckManager::JumlahTattoodimiliki)
            .Field("jumlahTatto", &DeckManager::jumlahTatto)
            .Field("jumlahKartu", &DeckManager::jumlahKartu)
            .Field("TextJumlahSemuaTatoo", &DeckManager::TextJumlahSemuaTatoo)
            .Field("TextJumlahSemuakartu", &DeckManager::TextJumlahSemuakartu)
            .Field("normalMaterial", &DeckManager::normalMaterial);
    }

    // Marks and counts the cards, then the tattoos, from listTerScan as it is now.
    void Start() override;

    // Pictures, one per tattoo ("TO_<token>_...") and one per card ("CD_<token>_...").
    std::vector<Ref<SpriteImage>> ListTatoo;
    std::vector<Ref<SpriteImage>> ListKartu;
    // Per-character labels, by character index 0 to 13.
    std::vector<Ref<Label>> JumlahKartudimiliki;
    std::vector<Ref<Label>> JumlahTattoodimiliki;
    // Per-character owned counters the counting starts from, by character index.
    std::vector<int> jumlahTatto;
    std::vector<int> jumlahKartu;
    Ref<Label> TextJumlahSemuaTatoo;
    Ref<Label> TextJumlahSemuakartu;
    // The owned look: a picture counts as owned exactly when it is drawn with this material.
    std::shared_ptr<Material> normalMaterial;

  private:
    void CheckingCard();
    void CheckingJumlahKartu();
    void CheckingTatoo();
    void CheckingJumlahTattoo();

    int JumlahSemuaTatoo = 0;
    int JumlahSemuaKartu = 0;
};

}  // namespace kivo
