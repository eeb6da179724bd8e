// Screen layouts: JSON files describing a screen's node tree, components, field values and event bindings.
//
//   { "screen": "KivoMainMenu",
//     "nodes": [ { "name": "Canvas", "active": true, "tag": "", "position": [0,0,0], "rotation": [0,0,0],
//                  "scale": [1,1,1],
//                  "components": [ { "type": "ManagerScene", "enabled": true, "Interval": "Canvas/Interval" }
//                  ], "children": [ ... ] } ] }
//
// Node references are paths from the layout's roots; component references are the path of the node that
// carries the component; assets are names; events are lists of
//   { "target": "Canvas", "component": "ManagerScene", "op": "OpenPopUp", "args": [11] }.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo {

class Node;
class Scene;
// A parsed layout (host/layout_document.h); only code that reads one needs the JSON library's header.
struct LayoutDocument;

// Finds the layout of a screen by name.
class ScreenSource {
  public:
    virtual ~ScreenSource() = default;
    virtual Result<LayoutDocument> Find(const std::string& screen) const = 0;
    // The names of all screens that have a layout; an error when they cannot be listed.
    virtual Result<std::vector<std::string>> Names() const = 0;
};

// Layouts in a folder, one "<screen>.json" each.
class FolderScreenSource : public ScreenSource {
  public:
    explicit FolderScreenSource(std::string folder) : folder_(std::move(folder)) {}
    Result<LayoutDocument> Find(const std::string& screen) const override;
    Result<std::vector<std::string>> Names() const override;

  private:
    std::string folder_;
};

// Layouts held as text, for tests and generated content.
class MemoryScreenSource : public ScreenSource {
  public:
    void Add(const std::string& screen, std::string jsonText) { texts_[screen] = std::move(jsonText); }
    Result<LayoutDocument> Find(const std::string& screen) const override;
    Result<std::vector<std::string>> Names() const override;

  private:
    std::map<std::string, std::string> texts_;
};

// How deep brackets may nest in a layout: about 48 levels of nodes (each takes an object and a "children"
// list); the shipped layouts use 15. A deeper layout is refused before it is parsed.
inline constexpr std::size_t kMaxLayoutDepth = 100;

// Builds the layout's nodes detached from the scene, every field and reference checked, including that the
// screen names bound to screen-changing operations have layouts. On failure nothing of it exists and the
// message names the file, node path, component and field.
Result<std::vector<std::unique_ptr<Node>>> BuildLayout(Scene& scene, const LayoutDocument& doc);

}  // namespace kivo
