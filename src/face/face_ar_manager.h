// The holder of the face items: one node per face tattoo, of which the chosen one is shown on the face and
// its open-mouth piece (third child) follows the user's mouth.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/schema.h"

namespace kivo {

class FaceARManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "FaceARManager";
    static void Describe(Schema<FaceARManager>& s) {
        s.Field("ListFaceAR", &FaceARManager::ListFaceAR)
            .Op("SelectedFaceAR", &FaceARManager::SelectedFaceAR)
            .Op("CloseFaceAR", &FaceARManager::CloseFaceAR)
            .Op("mulutTerbuka", &FaceARManager::mulutTerbuka)
            .Op("SelectedFaceARtanpapilih", &FaceARManager::SelectedFaceARtanpapilih);
    }

    // Chooses and shows the item of exactly that name, hiding the one chosen before. With several items of
    // that name the last one wins; with none nothing changes.
    void SelectedFaceAR(const std::string& namaKarakter);
    // Hides every item; the choice stays.
    void CloseFaceAR();
    // Shows (true) or hides (false) the chosen item's open-mouth piece; nothing without a chosen item.
    void mulutTerbuka(bool mulut);
    // Chooses the last item whose name contains the text, showing and hiding nothing.
    void SelectedFaceARtanpapilih(const std::string& namaKarakter);

    std::vector<Ref<Node>> ListFaceAR;
    Ref<Node> FaceARTerpilih;

    static constexpr std::size_t kOpenMouthChild = 2;
};

}  // namespace kivo
