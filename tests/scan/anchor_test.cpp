// The anchor's data is filled by the layout, shared with the anchor map, and copied (not shared) by
// Instantiate.
#include <gtest/gtest.h>

#include "scan/variable_script.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

TEST(Anchors, LayoutValuesLiveInTheSharedRecordAndCopiesGetTheirOwn) {
    TestHost host;
    host.AddScreen("S", R"({"nodes": [
      {"name": "Props"},
      {"name": "Kartu_Zephra_1", "components": [
        {"type": "VariableScript", "nomorScene": 3, "NamaGameObject": "Zephra", "NamaSticker": ["ST_A", "ST_B"],
         "Object3Dapakek": "Props", "jenisMarker": 1}]}]})");
    host.Open("S");
    auto* anchor = host.Get<VariableScript>("Kartu_Zephra_1");
    const AnchorData& data = *anchor->data;
    // The expected values come straight from the layout's JSON, where the number 1 for
    // `jenisMarker` reads as Tattoo.
    EXPECT_EQ(data.nomorScene, 3);
    EXPECT_EQ(data.NamaGameObject, "Zephra");
    EXPECT_EQ(data.NamaSticker, (std::vector<std::string>{"ST_A", "ST_B"}));
    // The layout gives a node name, and the record holds a reference to the node found under it.
    EXPECT_EQ(data.Object3Dapakek.get(), host.At("Props"));
    EXPECT_EQ(data.jenisMarker, JenisMarker::Tattoo);
    // The layout has no entry for `marker`; it ends up pointing at the node that carries the
    // anchor.
    EXPECT_EQ(data.marker.get(), host.At("Kartu_Zephra_1"));

    Node* copy = host.scene->Instantiate(*host.At("Kartu_Zephra_1"));
    auto* copied = copy->GetComponent<VariableScript>();
    // The pointers are compared here, not the contents: a shared record would let a change to the
    // copy alter the original.
    EXPECT_NE(copied->data, anchor->data);
    EXPECT_EQ(copied->data->NamaSticker, data.NamaSticker);
    // The values are copied as they are, but the marker reference has to move to the new node, or
    // the copy would still point at the original.
    EXPECT_EQ(copied->data->marker.get(), copy);
}

}  // namespace
}  // namespace kivo::testing
