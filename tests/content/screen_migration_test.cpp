// The screen sources against the screen files they replace: every shipped screen expanded from
// content/layouts gives the same nodes, components and field values as content/screens, and builds the same
// scene.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "screens.h"
#include "support/test_host.h"

namespace kivo::content {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Expands each of the five screens from its layout source, with the cast, sticker plan and
// prefabs, and compares the result with the older screen file in two ways. First the two JSON
// trees are walked side by side, and every differing field or count is collected in a Counts. Then
// both versions are built in a test host and their scenes compared as lines of text. The field
// walk shows where sources differ, the built scene whether that reaches the nodes.
const fs::path kSources = fs::path(KIVO_SOURCE_DIR) / "content";

template <typename J = json>
J Read(const fs::path& file) {
    // Plain json unless the caller asks for another type, as ExpandScreen needs LayoutJson.
    std::ifstream in(file);
    EXPECT_TRUE(in) << "cannot read " << file;
    return J::parse(in);
}

struct Counts {
    int nodes = 0, components = 0, fields = 0;
    std::vector<std::string> differences;
    // Collects instead of failing at once, so the test can report how many differences there are
    // along with the first.
    void Differ(const std::string& where, const json& want, const json& got) {
        differences.push_back(where + ": was " + want.dump() + ", is " + got.dump());
    }
};

// Compares two values key by key, without the "source" notes; each key is one field.
void CompareFields(const json& want, const json& got, const std::string& where, Counts& n,
                   const std::set<std::string>& skip) {
    // The union of both key sets, so a field that only one side has is compared too.
    std::set<std::string> keys;
    for (auto& [k, _] : want.items()) keys.insert(k);
    for (auto& [k, _] : got.items()) keys.insert(k);
    for (const std::string& k : keys) {
        if (skip.count(k) || k == "source") continue;
        ++n.fields;
        // A missing key reads as null, so leaving a field out equals writing null, but not writing
        // 0 or false.
        const json w = want.value(k, json()), g = got.value(k, json());
        if (w != g) n.Differ(where + ": field '" + k + "'", w, g);
    }
}

void CompareNodes(const json& want, const json& got, const std::string& parent, Counts& n) {
    // Children are paired by position, so with unequal counts the pairs would be meaningless: one
    // difference is noted and the subtree is not entered.
    if (want.size() != got.size()) return n.Differ(parent + ": children", want.size(), got.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const json &w = want[i], &g = got[i];
        const std::string path = parent + "/" + w.value("name", "");
        ++n.nodes;
        // Components and children are left out here because they are compared one by one below.
        CompareFields(w, g, "node '" + path + "'", n, {"components", "children"});
        const json wc = w.value("components", json::array()), gc = g.value("components", json::array());
        if (wc.size() != gc.size()) n.Differ("node '" + path + "': components", wc.size(), gc.size());
        // Unlike children, components are still compared as far as both lists reach after a count
        // mismatch.
        for (std::size_t c = 0; c < std::min(wc.size(), gc.size()); ++c) {
            ++n.components;
            CompareFields(wc[c], gc[c], "node '" + path + "': component " + std::to_string(c), n, {});
        }
        CompareNodes(w.value("children", json::array()), g.value("children", json::array()), path, n);
    }
}

// The built scene, one line per node: path, state, transform and its components' types in order.
std::vector<std::string> BuiltScene(const std::string& screen, const std::string& layout) {
    testing::TestHost host;
    host.AddShippedScreens();
    host.AddScreen(screen, layout);
    host.Open(screen);
    std::vector<std::string> lines;
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(const Node&)> walk = [&](const Node& node) {
        // The stream prints numbers with six significant digits, so transforms that differ only
        // beyond that count as equal.
        std::ostringstream line;
        const Vec3 p = node.localPosition, s = node.localScale;
        const Quat r = node.localRotation;
        line << node.Path() << " " << node.activeSelf() << " " << node.tag << " " << node.layer << " " << p.x
             << "," << p.y << "," << p.z << " " << r.x << "," << r.y << "," << r.z << "," << r.w << " " << s.x
             << "," << s.y << "," << s.z;
        for (const auto& c : node.components())
            line << " " << c->type().name << (c->enabled() ? "" : "(off)");
        lines.push_back(line.str());
        // A parent's line comes before those of its children, in child order, so reordered
        // siblings make the lists differ.
        for (std::size_t i = 0; i < node.childCount(); ++i) walk(*node.GetChild(i));
    };
    for (const Node* root : host.scene->roots()) walk(*root);
    return lines;
}

TEST(ScreenMigration, SourcesGiveTheScreensTheyReplace) {
    auto cast = LoadCast(kSources / "cast.json");
    ASSERT_TRUE(cast.ok()) << cast.message();
    auto stickers = LoadStickerPlan(kSources / "stickers.json", *cast);
    ASSERT_TRUE(stickers.ok()) << stickers.message();
    PrefabReader prefabs = [](const std::string& name) -> Result<LayoutJson> {
        return Read<LayoutJson>(kSources / "layouts" / "prefabs" / (name + ".json"));
    };
    Counts total;
    for (const char* screen :
         {"KivoMainMenu", "KivoScanMarker", "KivoScanTatoo", "KivoFotoKarakter", "KivoFotoFaceAR"}) {
        const json old = Read(kSources / "screens" / (std::string(screen) + ".json"));
        auto ordered =
            ExpandScreen(screen, Read<LayoutJson>(kSources / "layouts" / (std::string(screen) + ".json")),
                         *cast, *stickers, prefabs);
        ASSERT_TRUE(ordered.ok()) << ordered.message();
        // Dumping and parsing again gives the same type as the old file, in which the order of
        // keys plays no part.
        const json expanded = json::parse(ordered->dump());
        Counts n;
        CompareNodes(old["nodes"], expanded["nodes"], "", n);
        // The message is evaluated only when the check fails, so differences[0] is not touched
        // while the list is empty.
        EXPECT_TRUE(n.differences.empty())
            << screen << ": " << n.differences.size() << " differences, first " << n.differences[0];
        EXPECT_EQ(BuiltScene(screen, old.dump()), BuiltScene(screen, expanded.dump())) << screen;
        std::printf("%s: %d nodes, %d components, %d fields alike\n", screen, n.nodes, n.components,
                    n.fields);
        total.nodes += n.nodes;
        total.components += n.components;
        total.fields += n.fields;
    }
    std::printf("all five: %d nodes, %d components, %d fields alike\n", total.nodes, total.components,
                total.fields);
}

}  // namespace
}  // namespace kivo::content
