// Building a screen's nodes from its layout, all or nothing.
#include "host/layout.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/field_io.h"
#include "host/json_depth.h"
#include "host/layout_document.h"
#include "host/scene.h"
#include "host/schema.h"

namespace kivo {

namespace {

// Turns a screen's JSON text into a detached tree of nodes, and finds that text in a folder or in
// memory. Both sources hand their text to one parse step, which checks depth, syntax and screen
// name and yields a document. BuildLayout walks that document with a builder that makes nodes top
// down, fills in their fields and components, and last runs the fixups gathered in the shared load
// context. That context also holds the current file, node path, component and field, updated along
// the way so that an error can name its place. Finished roots stay with the builder until the end,
// so an error on the way frees them.
Result<LayoutDocument> Parse(const std::string& file, const std::string& text, const std::string& screen) {
    LayoutDocument doc;
    doc.file = file;
    // Building, attaching and activating walk the tree recursively; a bounded depth keeps them on the stack.
    if (const std::size_t line = LineNestedTooDeep(text, kMaxLayoutDepth); line != 0)
        return Result<LayoutDocument>::Error(file + ": line " + std::to_string(line) +
                                             ": nested deeper than " + std::to_string(kMaxLayoutDepth) +
                                             " levels");
    try {
        doc.json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Also a number no double holds (1e400), which the parser reports as out of range.
        return Result<LayoutDocument>::Error(file + ": not valid JSON: " + e.what());
    } catch (const std::exception& e) {
        // Covers exceptions from outside the JSON library, such as running out of memory, so the
        // caller still gets a Result.
        return Result<LayoutDocument>::Error(file + ": cannot be read: " + e.what());
    }
    if (!doc.json.is_object()) return Result<LayoutDocument>::Error(file + ": a layout is a JSON object");
    // A layout without a "screen" key is accepted under the name it was asked for. contains() has
    // to come first: operator[] on this non-const object would insert a null "screen".
    if (doc.json.contains("screen") && doc.json["screen"] != screen)
        return Result<LayoutDocument>::Error(file + ": the layout is for screen " +
                                             doc.json["screen"].dump() + ", not '" + screen + "'");
    return doc;
}

}  // namespace

class LayoutBuilder {
  public:
    // Both callbacks capture this, so the builder must stay at one address while ctx_ can call
    // them; BuildLayout keeps it as a local for the whole build.
    LayoutBuilder(Scene& scene, const LayoutDocument& doc) : scene_(scene) {
        ctx_.file = doc.file;
        ctx_.assets = scene.services().assets;
        ctx_.registry = &scene.registry();
        ctx_.findNode = [this](std::string_view path) { return FindPath(path); };
        ctx_.checkScreen = [this](const std::string& screen) { return CheckScreen(screen); };
    }

    Result<std::vector<std::unique_ptr<Node>>> Build(const Json& doc) {
        for (auto& [key, _] : doc.items())
            if (key != "screen" && key != "nodes" && key != "source")
                return ctx_.Fail("unknown key '" + key + "'");
        // A layout expanded from a source names it, so that errors point at the file a person edits.
        if (doc.contains("source")) {
            if (!doc["source"].is_string()) return ctx_.Fail("\"source\" names the file it was made from");
            ctx_.file = doc["source"].get<std::string>();
        }
        // The document is const here, where operator[] on a missing key is undefined, so
        // contains() guards the look-up.
        if (!doc.contains("nodes") || !doc["nodes"].is_array()) return ctx_.Fail("\"nodes\" must be a list");
        for (const Json& n : doc["nodes"]) {
            auto node = BuildNode(n, nullptr);
            if (!node) return node.status();
            roots_.push_back(std::move(*node));
        }
        // Fixups wait until all roots are in roots_, because FindPath searches only there. A
        // component on "Canvas" is built before Canvas's children, so a path such as
        // "Canvas/Interval" could not be found while its fields are being read.
        for (auto& fix : ctx_.fixups)
            if (Status s = fix(); !s) return s;
        return std::move(roots_);
    }

  private:
    Result<std::unique_ptr<Node>> BuildNode(const Json& j, Node* parent) {
        ctx_.component.clear();
        ctx_.field.clear();
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
            return Result<std::unique_ptr<Node>>(ctx_.Fail("a node needs a \"name\""));
        auto node = std::make_unique<Node>(scene_, j["name"].get<std::string>());
        // Set before the body is read, since Path() climbs parent_ to make the full node path for
        // messages. The node joins its parent's children only once it is complete.
        node->parent_ = parent;
        // A node instanced from a prefab names where it came from; its subtree's errors say so.
        const std::string file = ctx_.file;
        // A "source" that is not a string is passed over here and refused in BuildNodeBody.
        if (j.contains("source") && j["source"].is_string()) ctx_.file = j["source"].get<std::string>();
        auto built = BuildNodeBody(j, std::move(node));
        // Restored whether or not the body succeeded, so siblings report the enclosing file again.
        // Nested sources unwind the same way, one saved name per level of recursion.
        ctx_.file = file;
        return built;
    }

    Result<std::unique_ptr<Node>> BuildNodeBody(const Json& j, std::unique_ptr<Node> node) {
        ctx_.nodePath = node->Path();
        for (auto& [key, value] : j.items()) {
            ctx_.field = key;
            Status s = Status::Ok();
            if (key == "source" && !value.is_string())
                s = ctx_.Fail("\"source\" names the file it was made from");
            if (!s) return Result<std::unique_ptr<Node>>(s);
            // These keys are dealt with elsewhere: the name in BuildNode, the two lists below,
            // once the node's own fields are set.
            if (key == "name" || key == "components" || key == "children" || key == "source") continue;
            if (key == "tag")
                s = ReadField(value, node->tag, ctx_);
            else if (key == "active")
                s = ReadField(value, node->activeSelf_, ctx_);
            else if (key == "position")
                s = ReadField(value, node->localPosition, ctx_);
            else if (key == "rotation")
                s = ReadField(value, node->localRotation, ctx_);
            else if (key == "scale")
                s = ReadField(value, node->localScale, ctx_);
            else if (key == "layer")
                s = ReadLayer(value, *node);
            else
                s = ctx_.Fail("unknown node key");
            if (!s) return Result<std::unique_ptr<Node>>(s);
        }
        // Otherwise an error about the lists would name whichever key the loop read last.
        ctx_.field.clear();
        if (j.contains("components")) {
            if (!j["components"].is_array())
                return Result<std::unique_ptr<Node>>(ctx_.Fail("\"components\" must be a list"));
            for (const Json& c : j["components"])
                if (Status s = BuildComponent(c, *node); !s) return Result<std::unique_ptr<Node>>(s);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array())
                return Result<std::unique_ptr<Node>>(ctx_.Fail("\"children\" must be a list"));
            for (const Json& c : j["children"]) {
                // The child keeps a raw pointer to this node. It stays valid when the unique_ptr
                // is later moved, because the node itself does not move.
                auto child = BuildNode(c, node.get());
                if (!child) return child;
                node->children_.push_back(std::move(*child));
            }
        }
        return node;
    }

    Status BuildComponent(const Json& j, Node& node) {
        ctx_.component.clear();
        ctx_.field.clear();
        ctx_.nodePath = node.Path();
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            return ctx_.Fail("a component needs a \"type\"");
        std::string typeName = j["type"].get<std::string>();
        ctx_.component = typeName;
        const ComponentType* type = scene_.registry().Find(typeName);
        if (!type) return ctx_.Fail("unknown component type");
        // Checked here because calling an empty make would throw, while a layout error has to come
        // back as a Status.
        if (!type->make) return ctx_.Fail("this component type cannot be made from a layout");
        // The node owns the component from here on, so a bad field further down frees it along
        // with the node. The tree is not attached to the scene yet, so adding it registers and
        // enables nothing.
        Component* c = node.AddComponent(type->make(), *type);
        for (auto& [key, value] : j.items()) {
            if (key == "type") continue;
            ctx_.field = key;
            // "enabled" belongs to every component rather than to a type's schema, so it is taken
            // before FindField; a schema field of that name would never be reached.
            if (key == "enabled") {
                bool enabled = true;
                if (Status s = ReadField(value, enabled, ctx_); !s) return s;
                c->SetEnabled(enabled);
                continue;
            }
            const FieldInfo* f = type->FindField(key);
            if (!f) return ctx_.Fail("unknown field");
            if (Status s = f->read(*c, value, ctx_); !s) return s;
        }
        ctx_.field.clear();
        // Checks run once all the fields given have been read, so they can compare one with
        // another. They still come before the fixups, so they cannot count on anything a fixup
        // fills in.
        for (const auto& check : type->checks)
            if (Status s = check(*c); !s) return ctx_.Fail(s.message());
        ctx_.component.clear();
        return Status::Ok();
    }

    // Asks the screen source for its names at the first check and keeps the answer for the rest of
    // the build. A failed listing is kept too, so later checks repeat the same error without
    // reading the folder again.
    Status CheckScreen(const std::string& screen) {
        if (!screenNames_) screenNames_ = scene_.screens().Names();
        if (!*screenNames_)
            return Status::Error("cannot check the screen '" + screen + "': " + screenNames_->message());
        // The first star opens the optional, the second the Result, which the test above has shown
        // to hold a value.
        const std::vector<std::string>& names = **screenNames_;
        if (std::find(names.begin(), names.end(), screen) == names.end())
            return Status::Error("no screen named '" + screen + "'");
        return Status::Ok();
    }

    // Reads into a local first, so a number out of range never reaches node.layer.
    Status ReadLayer(const Json& value, Node& node) {
        int layer = 0;
        if (Status s = ReadField(value, layer, ctx_); !s) return s;
        if (layer < 0 || layer >= Node::kLayerCount)
            return ctx_.Fail("a layer is 0 to " + std::to_string(Node::kLayerCount - 1));
        node.layer = layer;
        return Status::Ok();
    }

    // Splits off the first part to choose a root and leaves the rest to Node::Find:
    // "Canvas/Interval" looks for "Interval" under "Canvas". When several roots share the name,
    // the search goes on to the next one if the rest is not found. A path without a slash gives
    // the first root of that name.
    Node* FindPath(std::string_view path) const {
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (auto& r : roots_)
            if (r->name == first) {
                if (slash == std::string_view::npos) return r.get();
                if (Node* n = r->Find(path.substr(slash + 1))) return n;
            }
        return nullptr;
    }

    Scene& scene_;
    LoadContext ctx_;
    std::vector<std::unique_ptr<Node>> roots_;
    // Empty until the first CheckScreen; afterwards the list of names or the error from fetching
    // it.
    std::optional<Result<std::vector<std::string>>> screenNames_;
};

Result<std::vector<std::unique_ptr<Node>>> BuildLayout(Scene& scene, const LayoutDocument& doc) {
    LayoutBuilder builder(scene, doc);
    return builder.Build(doc.json);
}

Result<LayoutDocument> FolderScreenSource::Find(const std::string& screen) const {
    // The name becomes one file name inside folder_, so separators and ".." are refused, as is an
    // empty name. This also turns away a name such as "a..b".
    if (screen.empty() || screen.find_first_of("/\\") != std::string::npos ||
        screen.find("..") != std::string::npos)
        return Result<LayoutDocument>::Error("'" + screen + "' is not a screen name");
    std::string file = folder_ + "/" + screen + ".json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return Result<LayoutDocument>::Error("no screen layout " + file);
    std::stringstream text;
    // An empty file leaves the text empty, which Parse then reports as not valid JSON.
    text << in.rdbuf();
    return Parse(file, text.str(), screen);
}

// Gives file names without their extension, so "KivoMainMenu.json" is listed as "KivoMainMenu",
// the form Find takes.
Result<std::vector<std::string>> FolderScreenSource::Names() const {
    std::vector<std::string> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_, ec);
    // The error_code overloads report failure through ec instead of throwing. The test after the
    // loop therefore covers both a folder that cannot be opened and a read that fails midway, and
    // a partial list is not returned.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") out.push_back(it->path().stem().string());
    if (ec)
        return Result<std::vector<std::string>>::Error("cannot read the screens folder " + folder_ + ": " +
                                                       ec.message());
    // Directory order is unspecified; sorting makes the result the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

Result<LayoutDocument> MemoryScreenSource::Find(const std::string& screen) const {
    auto it = texts_.find(screen);
    if (it == texts_.end()) return Result<LayoutDocument>::Error("no screen layout named '" + screen + "'");
    // There is no real file, so the screen name with ".json" stands in for one in messages.
    return Parse(screen + ".json", it->second, screen);
}

Result<std::vector<std::string>> MemoryScreenSource::Names() const {
    std::vector<std::string> out;
    // The map iterates in key order, so the names come out sorted without a further step.
    for (auto& [name, _] : texts_) out.push_back(name);
    return out;
}

}  // namespace kivo
