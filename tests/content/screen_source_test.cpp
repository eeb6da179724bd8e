// The screen sources (content/layouts): prefabs with overrides, roster lists, the located errors of a broken
// source, and the five shipped screens' expansion.
#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "screens.h"
#include "support/test_host.h"

namespace kivo::content {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// An expanded layout's values without their key order, to compare with.
json Plain(const LayoutJson& j) {
    // nlohmann's plain json keeps object keys sorted, so the round trip through text makes two
    // layouts equal when their values match, whatever order the keys were written in. Arrays keep
    // their order, so the order of nodes and components still counts.
    return json::parse(j.dump());
}

const fs::path kSources = fs::path(KIVO_SOURCE_DIR) / "content";
// Each name serves twice: as the file name under layouts, without ".json", and as the first word
// of the screen's line in screens.digest.
const char* const kScreens[] = {"KivoMainMenu", "KivoScanMarker", "KivoScanTatoo", "KivoFotoKarakter",
                                "KivoFotoFaceAR"};

// The sticker plan is read against the cast, so the two are kept as a pair that belongs together.
struct Roster {
    Cast cast;
    StickerPlan stickers;
};

// Loaded on the first call and shared by the tests after it. The cast comes first because the
// sticker plan's loader takes it as an argument. A static local also puts a load failure inside
// the running test, where EXPECT can report it.
const Roster& Shipped() {
    static const Roster roster = [] {
        auto cast = LoadCast(kSources / "cast.json");
        EXPECT_TRUE(cast.ok()) << cast.message();
        auto stickers = LoadStickerPlan(kSources / "stickers.json", *cast);
        EXPECT_TRUE(stickers.ok()) << stickers.message();
        return Roster{*cast, *stickers};
    }();
    return roster;
}

// The EXPECT names the file that could not be opened. It does not stop the function, and parse
// then throws on the empty input, so the test ends there.
LayoutJson Read(const fs::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << "cannot read " << file;
    return LayoutJson::parse(in);
}

// Expands a source held as text, with prefabs from a table.
Result<json> ExpandText(const std::string& text, const std::map<std::string, std::string>& prefabs = {}) {
    // Stands in for the prefab folder. An unknown name gives an error whose text becomes the tail
    // of the expander's message, as in "prefab 'Missing': no such prefab". The table is held by
    // reference, which is enough because the reader does not outlive this call.
    PrefabReader reader = [&prefabs](const std::string& name) -> Result<LayoutJson> {
        auto it = prefabs.find(name);
        if (it == prefabs.end()) return Result<LayoutJson>::Error("no such prefab");
        return LayoutJson::parse(it->second);
    };
    // "s.json" is a name and not a file: it is what the messages and the "source" notes quote as
    // the place of an error.
    auto out = ExpandScreen("s.json", LayoutJson::parse(text), Shipped().cast, Shipped().stickers, reader);
    // The expander's status is handed on unchanged, so a test can compare its message word for
    // word.
    if (!out) return out.status();
    return Plain(*out);
}

// A shipped screen expanded from its source, without the "source" notes the loader reads for messages.
LayoutJson ExpandShipped(const std::string& screen) {
    // Unlike the table reader above, a missing prefab file is reported by Read and not returned as
    // an error.
    PrefabReader reader = [](const std::string& name) -> Result<LayoutJson> {
        return Read(kSources / "layouts" / "prefabs" / (name + ".json"));
    };
    auto out = ExpandScreen(screen + ".json", Read(kSources / "layouts" / (screen + ".json")), Shipped().cast,
                            Shipped().stickers, reader);
    EXPECT_TRUE(out.ok()) << out.message();
    // An empty object and not null, since value() throws on anything but an object. The screen
    // then counts zero nodes, its digest line differs, and the remaining screens are still
    // checked.
    if (!out.ok()) return LayoutJson::object();
    // A std::function, so that the lambda can call itself through the reference it captures. It
    // removes a key named "source" at any depth, in components and field values as well as in
    // nodes.
    std::function<void(LayoutJson&)> strip = [&strip](LayoutJson& j) {
        // Erased before the loop below starts, because removing a key while items() is walking the
        // same object would invalidate the iteration.
        if (j.is_object()) j.erase("source");
        if (j.is_object() || j.is_array())
            for (auto& [_, v] : j.items()) strip(v);
    };
    strip(*out);
    return *out;
}

// Two prefabs in a chain: Warning uses Outer, which uses Note. The instance's name wins over both,
// the tag comes from Outer, and the components and children start from Note's.
TEST(ScreenSource, PrefabTakesTheInstanceOverridesByTypeAndName) {
    const std::map<std::string, std::string> prefabs = {
        {"Note", R"({"name": "Note", "components": [{"type": "Label", "text": "a", "fontSize": 10}],
                     "children": [{"name": "Close", "active": true}, {"name": "Icon"}]})"},
        {"Outer", R"({"name": "Outer", "prefab": "Note", "tag": "T"})"}};
    auto out = ExpandText(R"({"nodes": [{"name": "Warning", "prefab": "Outer", "active": false,
        "components": [{"type": "Label", "text": "b"}, {"type": "Button"}],
        "children": [{"name": "Close", "active": false}, {"name": "Extra"}]}]})",
                          prefabs);
    ASSERT_TRUE(out.ok()) << out.message();
    // The Label is matched by type: its text becomes "b" while fontSize 10 survives. Button has no
    // match and is appended. Close is matched by name and keeps its first place, and Extra follows
    // Icon. The source note names Note, the innermost prefab of the chain.
    EXPECT_EQ((*out)["nodes"][0], json::parse(R"({"name": "Warning", "active": false, "tag": "T",
        "source": "s.json, prefab 'Note'",
        "components": [{"type": "Label", "text": "b", "fontSize": 10}, {"type": "Button"}],
        "children": [{"name": "Close", "active": false}, {"name": "Icon"}, {"name": "Extra"}]})"));
}

TEST(ScreenSource, RosterListsFollowTheCast) {
    // One node that uses the three lists in both forms: a forEach child, which makes one node per
    // entry, and a forEach value, which makes one array element per entry.
    auto out = ExpandText(R"({"nodes": [{"name": "Markers", "children": [{"forEach": "cards",
        "grid": {"columns": 7, "origin": [-490, -20], "step": [166, -216]},
        "node": {"name": "{marker}", "components": [{"type": "RectTransform"},
                 {"type": "VariableScript", "NamaSticker": "{stickers}", "label": "{displayName} {n}/{cards}"}]}}],
        "components": [{"type": "List", "items": {"forEach": "characters", "value": "{token}:{figure}"},
                        "zeros": {"forEach": "tattoos", "value": 0}, "fallback": "{defaultStickers}"}]}]})");
    ASSERT_TRUE(out.ok()) << out.message();
    const json& markers = (*out)["nodes"][0];
    const Cast& cast = Shipped().cast;
    ASSERT_EQ(markers["children"].size(), 30u);
    // Index 7 in a grid of 7 columns is row 1, column 0: x stays at -490 and y is -20 - 216 =
    // -236.
    const json& eighth = markers["children"][7];  // Mosswen's third card: the second row's first place
    EXPECT_EQ(eighth["name"], "Kartu_Mosswen_3");
    EXPECT_EQ(eighth["components"][0]["anchoredPosition"], json::parse("[-490.0, -236.0]"));
    // A text that is nothing but {stickers} is replaced by the list itself, so the field holds an
    // array. In the label next to it the placeholders are filled in as text.
    EXPECT_EQ(eighth["components"][1]["NamaSticker"], json(Shipped().stickers.markers.at("Kartu_Mosswen_3")));
    EXPECT_EQ(eighth["components"][1]["label"], cast.characters[1].displayName + " 3/3");
    const json& list = markers["components"][0];
    ASSERT_EQ(list["items"].size(), cast.characters.size());
    EXPECT_EQ(list["items"][7], "WispBlaze:Object2D");
    // A number given as the value stays a number: 70 tattoos give 70 zeros, not the text "0".
    EXPECT_EQ(list["zeros"], json(std::vector<int>(70, 0)));
    EXPECT_EQ(list["fallback"], json(Shipped().stickers.defaultList));
}

TEST(ScreenSource, BrokenSourcesNameFileNodeAndWhat) {
    // A prefab that names itself. The depth limit of 8 turns the endless chain into an error.
    const std::map<std::string, std::string> prefabs = {{"Loop", R"({"name": "Loop", "prefab": "Loop"})"}};
    // The message is compared whole, so a case checks the path to the node as well as the wording.
    struct Case {
        const char* source;
        const char* message;
    };
    // The path tells how far the expansion got. A fault in the forEach itself is placed at the
    // parent, 'A'. A fault inside a generated node uses the filled-in name, 'A/Kartu_Zephra_1'. A
    // name that cannot be filled in is quoted raw, 'A/{tokn}'. The 14 positions asked of "at" are
    // one per character.
    const Case cases[] = {
        {R"({"nodes": [{"name": "A", "children": [{"name": "B", "prefab": "Missing"}]}]})",
         "s.json: node 'A/B': prefab 'Missing': no such prefab"},
        {R"({"nodes": [{"name": "A", "prefab": "Loop"}]})", "s.json: node 'A': prefabs nest deeper than 8"},
        {R"({"nodes": [{"name": "A", "children": [{"forEach": "monsters", "node": {"name": "x"}}]}]})",
         "s.json: node 'A': forEach \"monsters\": the lists are characters, cards and tattoos"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Label", "text": "{colour}"}]}]})",
         "s.json: node 'A': '{colour}': no value {colour} here"},
        {R"({"nodes": [{"name": "A", "children": [{"forEach": "tattoos", "node": {"name": "{tokn}"}}]}]})",
         "s.json: node 'A/{tokn}': '{tokn}': no value {tokn} here"},
        {R"({"nodes": [{"name": "A", "children": [{"forEach": "cards",
             "node": {"name": "{marker}", "components": [{"type": "V", "list": "all {stickers}"}]}}]}]})",
         "s.json: node 'A/Kartu_Zephra_1': 'all {stickers}': the list {stickers} must be the whole text"},
        {R"({"nodes": [{"name": "A", "children": [{"forEach": "characters", "at": [[0, 0]],
             "node": {"name": "{token}"}}]}]})",
         "s.json: node 'A': forEach \"characters\": \"at\" needs 14 positions"},
        {R"({"nodes": [{"name": "A", "children": [{"forEach": "characters",
             "grid": {"columns": 2, "origin": [0, 0], "step": [1, 1]}, "node": {"name": "{token}"}}]}]})",
         "s.json: node 'A/Zephra': placed by the forEach but has no RectTransform"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "L", "v": {"forEach": "cards"}}]}]})",
         "s.json: node 'A': a forEach value needs a \"value\""},
        {R"({"nodes": [{"name": "A", "children": [{"forEach": "cards"}]}]})",
         "s.json: node 'A': a forEach child needs a \"node\""},
    };
    for (const Case& c : cases) {
        auto out = ExpandText(c.source, prefabs);
        // The source is printed with a failure because the cases have no names of their own. A
        // case that expands after all ends the test here, before its message is compared.
        ASSERT_FALSE(out.ok()) << c.source;
        EXPECT_EQ(out.message(), c.message) << c.source;
    }
}

// A loader error in an expanded screen names the source, and the prefab a node came from.
TEST(ScreenSource, LayoutErrorsPointAtTheSource) {
    const std::map<std::string, std::string> prefabs = {
        {"Note", R"({"name": "Note", "components": [{"type": "Label", "fontSize": "big"}]})"}};
    // The fontSize is text where a number belongs, yet the expansion succeeds: field types are
    // checked by the loader, not by the expander.
    auto out = ExpandText(
        R"({"screen": "S", "nodes": [{"name": "A", "children": [{"name": "N", "prefab": "Note"}]}]})",
        prefabs);
    ASSERT_TRUE(out.ok()) << out.message();
    testing::TestHost host;
    // The dump keeps the "source" notes, from which the loader takes the place it reports.
    // ExpandShipped strips them, so its result would not serve here.
    host.AddScreen("S", out->dump());
    Status s = host.scene->LoadScreenNow("S");
    EXPECT_EQ(s.message(),
              "s.json, prefab 'Note': node 'A/N': component 'Label': field 'fontSize': expected a number");
}

// Nodes, components and field values (each key a node or component holds) of a list of nodes.
void Count(const LayoutJson& nodes, int& n, int& components, int& fields) {
    // Adds to the caller's counters through the whole tree, so they must start at zero. A node
    // with a name and one component of a type and a text adds 1 node, 1 component and 1 + 2 = 3
    // fields.
    for (const LayoutJson& node : nodes) {
        ++n;
        // The two keys that hold nested lists are left out, as their contents are counted below.
        for (auto& [key, _] : node.items()) fields += key != "components" && key != "children";
        for (const LayoutJson& c : node.value("components", LayoutJson::array())) {
            ++components;
            fields += int(c.size());
        }
        Count(node.value("children", LayoutJson::array()), n, components, fields);
    }
}

// Every shipped screen as the build writes it, against the line kept for it in screens.digest: its counts
// of nodes, components and fields (those the sources were first checked against the screen files they
// replaced by) and a digest of its text. The expansion is deterministic, and a change to a source, the cast
// or the tool shows up here; update the file with the lines this test prints.
TEST(ScreenSource, ShippedScreensExpandAsRecorded) {
    std::map<std::string, std::string> recorded;
    std::ifstream in(fs::path(KIVO_SOURCE_DIR) / "tests/content/screens.digest");
    // Keyed by the text before the first space, with the whole line as the value. If the file
    // cannot be opened the map stays empty and each screen fails against an empty line.
    for (std::string line; std::getline(in, line);) recorded[line.substr(0, line.find(' '))] = line;
    for (const char* screen : kScreens) {
        const LayoutJson layout = ExpandShipped(screen);
        int nodes = 0, components = 0, fields = 0;
        Count(layout.value("nodes", LayoutJson::array()), nodes, components, fields);
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
        // Read as unsigned char so that bytes above 127 in UTF-8 text are not sign-extended, which
        // would make the result depend on the platform's char. The dump follows the layout's key
        // order, so reordered keys change the digest too.
        for (unsigned char c : layout.dump()) hash = (hash ^ c) * 1099511628211ull;
        std::ostringstream line;
        // std::hex comes after the counts, which stay decimal. The width and the zero fill give
        // the hash 16 digits, leading zeros included, so the line compares as plain text.
        line << screen << " " << nodes << " nodes " << components << " components " << fields << " fields "
             << std::hex << std::setw(16) << std::setfill('0') << hash;
        // EXPECT and not ASSERT, so one run prints the new line of each screen that changed. A
        // screen without a recorded line compares against an empty string.
        EXPECT_EQ(recorded[screen], line.str());
    }
}

}  // namespace
}  // namespace kivo::content
