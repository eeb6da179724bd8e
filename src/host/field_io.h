// Reading a component's fields and operation arguments from layout JSON, and copying fields for
// Instantiate. Every error names the file, the node path, the component and the field.
//
// Component headers include this file through host/schema.h, so it only declares the JSON type: the
// readers are defined in field_io.cpp, and the templates here reach the JSON through them, which keeps the
// JSON library's header out of every component's compilation.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "host/assets.h"
#include "host/math.h"
#include "host/node.h"
#include "host/result.h"
#include "host/value.h"

namespace kivo {

using Json = nlohmann::json;
class ComponentRegistry;

// Where the loader is, for messages, and what it can resolve against.
struct LoadContext {
    std::string file;
    std::string nodePath;
    std::string component;
    std::string field;
    const Assets* assets = nullptr;
    const ComponentRegistry* registry = nullptr;
    // Finds a node of the layout being loaded by its path from the layout's roots ("Canvas/Panel").
    std::function<Node*(std::string_view path)> findNode;
    // Checks a screen name bound to an operation that changes screens; none: names are not checked.
    std::function<Status(const std::string& screen)> checkScreen;
    // References are resolved once every node exists; each step returns its own located error.
    std::vector<std::function<Status()>> fixups;

    std::string Where() const;
    Status Fail(const std::string& message) const { return Status::Error(Where() + ": " + message); }
    // Runs `resolve` after all nodes exist; its error text gets the current location.
    void Defer(std::function<Status()> resolve);
};

// Maps originals to copies during Instantiate; anything outside the copied subtree maps to itself.
struct Remap {
    std::unordered_map<const Node*, Node*> nodes;
    std::unordered_map<const Component*, Component*> components;
    Node* MapNode(Node* n) const {
        auto it = nodes.find(n);
        return it == nodes.end() ? n : it->second;
    }
    Component* MapComponent(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

// ---- reading -------------------------------------------------------------------------------------

Status ReadField(const Json& j, bool& out, LoadContext& ctx);
Status ReadField(const Json& j, int& out, LoadContext& ctx);
Status ReadField(const Json& j, float& out, LoadContext& ctx);
Status ReadField(const Json& j, double& out, LoadContext& ctx);
Status ReadField(const Json& j, std::string& out, LoadContext& ctx);
Status ReadField(const Json& j, Vec2& out, LoadContext& ctx);
Status ReadField(const Json& j, Vec3& out, LoadContext& ctx);
Status ReadField(const Json& j, Rect& out, LoadContext& ctx);
Status ReadField(const Json& j, Quat& out, LoadContext& ctx);
Status ReadField(const Json& j, Color& out, LoadContext& ctx);
Status ReadField(const Json& j, Ref<Node>& out, LoadContext& ctx);
Status ReadField(const Json& j, Event& out, LoadContext& ctx);

// Resolves a node path of the layout, deferred; `done` receives the node.
Status ReadNodePath(const Json& j, LoadContext& ctx, std::function<Status(Node*)> done);

// An enumeration reads as its whole number, or as one of its names when the enumeration lists them in a
// function EnumNames(E) found next to it, returning the names in the order of the values from 0.
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::convertible_to<std::span<const std::string_view>>;
};
// Reads a whole number or, when `names` are given, one of the names as its index.
Status ReadEnumValue(const Json& j, int& out, std::span<const std::string_view> names, LoadContext& ctx);

template <typename E>
requires std::is_enum_v<E> Status ReadField(const Json& j, E& out, LoadContext& ctx) {
    int v = 0;
    std::span<const std::string_view> names;
    if constexpr (NamedEnum<E>) names = EnumNames(E{});
    if (Status s = ReadEnumValue(j, v, names, ctx); !s) return s;
    out = static_cast<E>(v);
    return Status::Ok();
}

template <typename T>
requires std::derived_from<T, Component> Status ReadField(const Json& j, Ref<T>& out, LoadContext& ctx) {
    return ReadNodePath(j, ctx, [&out](Node* n) {
        if (!n) {
            out = nullptr;
            return Status::Ok();
        }
        T* c = n->template GetComponent<T>();
        if (!c) return Status::Error("node '" + n->name + "' has no component of the required type");
        out = c;
        return Status::Ok();
    });
}

// Reads an asset's name, or null for none (`name` stays empty).
Status ReadAssetName(const Json& j, const char* kind, std::string& name, LoadContext& ctx);
// Reads a list: `resize` gets its length, then `item` reads each element with the field's location
// extended by "[i]".
Status ReadList(const Json& j, LoadContext& ctx, const std::function<void(std::size_t)>& resize,
                const std::function<Status(const Json&, std::size_t)>& item);

template <typename A>
requires std::derived_from<A, Asset> Status ReadField(const Json& j, std::shared_ptr<A>& out,
                                                      LoadContext& ctx) {
    std::string name;
    if (Status s = ReadAssetName(j, A::kKind, name, ctx); !s) return s;
    out = name.empty() || !ctx.assets ? nullptr : ctx.assets->Find<A>(name);
    if (!name.empty() && !out) return ctx.Fail("no " + std::string(A::kKind) + " named '" + name + "'");
    return Status::Ok();
}

template <typename T>
Status ReadField(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    return ReadList(
        j, ctx,
        [&out](std::size_t n) {
            out.clear();
            out.resize(n);
        },
        [&out, &ctx](const Json& item, std::size_t i) { return ReadField(item, out[i], ctx); });
}

// ---- copying -------------------------------------------------------------------------------------

template <typename T>
void CopyField(T& dst, const T& src, const Remap&) {
    dst = src;
}
inline void CopyField(Ref<Node>& dst, const Ref<Node>& src, const Remap& r) {
    dst = r.MapNode(src.get());
}
template <typename T>
requires std::derived_from<T, Component>
void CopyField(Ref<T>& dst, const Ref<T>& src, const Remap& r) {
    dst = static_cast<T*>(r.MapComponent(src.get()));
}
template <typename T>
void CopyField(std::vector<T>& dst, const std::vector<T>& src, const Remap& r) {
    dst.clear();
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) CopyField(dst[i], src[i], r);
}
void CopyField(Value& dst, const Value& src, const Remap& r);
void CopyField(Event& dst, const Event& src, const Remap& r);

// ---- operation arguments -------------------------------------------------------------------------

template <typename A>
struct ArgTraits;

template <>
struct ArgTraits<int> {
    static Status Read(const Json& j, Value& v, LoadContext& ctx);
    static int From(const Value& v) { return std::get<int>(v); }
};
template <>
struct ArgTraits<float> {
    static Status Read(const Json& j, Value& v, LoadContext& ctx);
    static float From(const Value& v) { return std::get<float>(v); }
};
template <>
struct ArgTraits<bool> {
    static Status Read(const Json& j, Value& v, LoadContext& ctx);
    static bool From(const Value& v) { return std::get<bool>(v); }
};
template <>
struct ArgTraits<std::string> {
    static Status Read(const Json& j, Value& v, LoadContext& ctx);
    static const std::string& From(const Value& v) { return std::get<std::string>(v); }
};
template <>
struct ArgTraits<Node*> {
    static Status Read(const Json& j, Value& v, LoadContext& ctx);
    static Node* From(const Value& v) { return std::get<Ref<Node>>(v).get(); }
};
template <typename T>
requires std::derived_from<T, Component>
struct ArgTraits<T*> {
    static Status Read(const Json& j, Value& v, LoadContext& ctx) {
        return ReadNodePath(j, ctx, [&v](Node* n) {
            T* c = n ? n->template GetComponent<T>() : nullptr;
            if (n && !c) return Status::Error("node '" + n->name + "' has no component of the required type");
            v = Ref<Component>(c);
            return Status::Ok();
        });
    }
    static T* From(const Value& v) { return static_cast<T*>(std::get<Ref<Component>>(v).get()); }
};

}  // namespace kivo
