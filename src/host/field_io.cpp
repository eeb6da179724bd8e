// Field and argument readers for layouts, and field copying for Instantiate.
#include "host/field_io.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "host/schema.h"

namespace kivo {

// The parts run from the outermost to the innermost and empty ones are left out. File "a.json",
// node path "Canvas/Panel" and field "color" with no component give "a.json: node 'Canvas/Panel':
// field 'color'".
std::string LoadContext::Where() const {
    std::string w = file.empty() ? "layout" : file;
    if (!nodePath.empty()) w += ": node '" + nodePath + "'";
    if (!component.empty()) w += ": component '" + component + "'";
    if (!field.empty()) w += ": field '" + field + "'";
    return w;
}

void LoadContext::Defer(std::function<Status()> resolve) {
    // The location is turned into text now, because the loader will have moved the context on to
    // other nodes and fields by the time the step runs.
    std::string where = Where();
    fixups.push_back([where, resolve = std::move(resolve)] {
        // Only a failure gets the prefix. A deferred step therefore returns a bare message through
        // Status::Error; calling ctx.Fail there would add a second location, taken from wherever
        // the context stands by then.
        Status s = resolve();
        return s ? s : Status::Error(where + ": " + s.message());
    });
}

namespace {
// A number a float holds: converting a larger one would be undefined, and an infinity is no value a
// layout means.
Status ToFloat(const Json& j, float& out, LoadContext& ctx) {
    // The number is read as a double first, so that the range test comes before the narrowing.
    // 1e39 is finite as a double but above the float limit of about 3.4e38, so it is refused.
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return ctx.Fail("number " + j.dump() + " is out of range");
    out = static_cast<float>(v);
    return Status::Ok();
}

// The length must match exactly. Elements are written as they are read, so a failure part-way
// leaves the earlier ones filled; the callers pass a local array and set their field only after
// success.
Status ReadNumbers(const Json& j, float* out, std::size_t n, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) return ctx.Fail(std::string("expected ") + what);
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return ctx.Fail(std::string("expected ") + what);
        if (Status s = ToFloat(j[i], out[i], ctx); !s) return s;
    }
    return Status::Ok();
}
}  // namespace

Status ReadField(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false");
    out = j.get<bool>();
    return Status::Ok();
}

Status ReadField(const Json& j, int& out, LoadContext& ctx) {
    // The test looks at how the JSON number is stored, so 3 passes but 3.0 is refused.
    if (!j.is_number_integer()) return ctx.Fail("expected a whole number");
    // A number above the signed range is stored unsigned; read as signed it would wrap to a negative one.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
        return ctx.Fail("whole number out of range");
    // After the unsigned test every remaining value fits 64 signed bits, so the comparison with
    // the int limits is exact: -3000000000 is read whole and then refused instead of being cut
    // down.
    auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return ctx.Fail("whole number out of range");
    out = int(v);
    return Status::Ok();
}

Status ReadField(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number");
    return ToFloat(j, out, ctx);
}

Status ReadField(const Json& j, double& out, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number");
    out = j.get<double>();
    return Status::Ok();
}

Status ReadField(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a text");
    out = j.get<std::string>();
    return Status::Ok();
}

Status ReadField(const Json& j, Vec2& out, LoadContext& ctx) {
    float v[2];
    if (Status s = ReadNumbers(j, v, 2, ctx, "[x, y]"); !s) return s;
    out = {v[0], v[1]};
    return Status::Ok();
}

Status ReadField(const Json& j, Vec3& out, LoadContext& ctx) {
    float v[3];
    if (Status s = ReadNumbers(j, v, 3, ctx, "[x, y, z]"); !s) return s;
    out = {v[0], v[1], v[2]};
    return Status::Ok();
}

Status ReadField(const Json& j, Rect& out, LoadContext& ctx) {
    float v[4];
    if (Status s = ReadNumbers(j, v, 4, ctx, "[x, y, width, height]"); !s) return s;
    out = {v[0], v[1], v[2], v[3]};
    return Status::Ok();
}

// A rotation is written in the layout as three Euler angles, not as four quaternion components, so
// a malformed one is reported as a missing [x, y, z].
Status ReadField(const Json& j, Quat& out, LoadContext& ctx) {
    Vec3 euler;
    if (Status s = ReadField(j, euler, ctx); !s) return s;
    out = Quat::Euler(euler);
    return Status::Ok();
}

Status ReadField(const Json& j, Color& out, LoadContext& ctx) {
    // Alpha starts at 1 and keeps that value when only three numbers are given: [1, 0, 0] reads as
    // (1, 0, 0, 1). Any other shape falls through to the four-number read, which reports both
    // accepted forms.
    float v[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (Status s = ReadNumbers(j, v, 3, ctx, "[r, g, b] or [r, g, b, a]"); !s) return s;
    } else if (Status s = ReadNumbers(j, v, 4, ctx, "[r, g, b] or [r, g, b, a]"); !s) {
        return s;
    }
    out = {v[0], v[1], v[2], v[3]};
    return Status::Ok();
}

// A name is turned into its index, so with the names "Left" and "Right" the text "Right" gives 1.
// `out` may already hold a rejected number when the range check fails, so callers should use it
// only on success.
Status ReadEnumValue(const Json& j, int& out, std::span<const std::string_view> names, LoadContext& ctx) {
    if (j.is_string() && !names.empty()) {
        const std::string name = j.get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) {
                out = int(i);
                return Status::Ok();
            }
        std::string known;
        for (std::string_view n : names) known += (known.empty() ? "" : ", ") + std::string(n);
        return ctx.Fail("'" + name + "' is none of " + known);
    }
    if (Status s = ReadField(j, out, ctx); !s)
        return names.empty() ? s : ctx.Fail("expected a name or a whole number");
    // Three names accept 0 to 2. An enumeration without names has no known range, so any int
    // passes.
    if (!names.empty() && (out < 0 || std::size_t(out) >= names.size()))
        return ctx.Fail(std::to_string(out) + " is not a value of this field (0 to " +
                        std::to_string(names.size() - 1) + ")");
    return Status::Ok();
}

Status ReadAssetName(const Json& j, const char* kind, std::string& name, LoadContext& ctx) {
    name.clear();
    if (j.is_null()) return Status::Ok();
    // An empty text is refused because an empty `name` is how the caller learns that null was
    // given.
    if (!j.is_string() || j.get<std::string>().empty())
        return ctx.Fail(std::string("expected the name of a ") + kind);
    name = j.get<std::string>();
    return Status::Ok();
}

Status ReadList(const Json& j, LoadContext& ctx, const std::function<void(std::size_t)>& resize,
                const std::function<Status(const Json&, std::size_t)>& item) {
    if (!j.is_array()) return ctx.Fail("expected a list");
    // The list gets its final size before any element is read: an item reader may defer a
    // reference to its element, and a later resize could move that element away.
    resize(j.size());
    // The plain name is kept because each pass overwrites ctx.field: "items" becomes "items[0]",
    // then "items[1]", and a list inside the second element gives "items[1][0]".
    const std::string field = ctx.field;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        if (Status s = item(j[i], i); !s) return s;
    }
    ctx.field = field;
    return Status::Ok();
}

// Null calls `done` at once with no node, while a path waits for the fixups. `done` must therefore
// cope with both moments, and whatever it captures by reference must stay at the same address
// until the fixups have run.
Status ReadNodePath(const Json& j, LoadContext& ctx, std::function<Status(Node*)> done) {
    if (j.is_null()) return done(nullptr);
    if (!j.is_string()) return ctx.Fail("expected a node path");
    std::string path = j.get<std::string>();
    auto find = ctx.findNode;
    ctx.Defer([path, find, done = std::move(done)]() -> Status {
        // Without a finder every path counts as not found, which gives an error instead of a
        // silent empty reference.
        Node* n = find ? find(path) : nullptr;
        if (!n) return Status::Error("no node at path '" + path + "'");
        return done(n);
    });
    return Status::Ok();
}

Status ReadField(const Json& j, Ref<Node>& out, LoadContext& ctx) {
    return ReadNodePath(j, ctx, [&out](Node* n) {
        out = n;
        return Status::Ok();
    });
}

Status ReadField(const Json& j, Event& out, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected a list of bindings");
    out.bindings.clear();
    // All bindings are created up front, since the deferred target step below keeps a reference to
    // its binding and growing the vector later would invalidate it.
    out.bindings.resize(j.size());
    std::string field = ctx.field;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        const Json& b = j[i];
        EventBinding& binding = out.bindings[i];
        if (!b.is_object() || !b.contains("target") || !b.contains("component") || !b.contains("op"))
            return ctx.Fail("a binding needs \"target\", \"component\" and \"op\"");
        // Unknown keys are errors, so a misspelt "arg" is reported and not silently ignored.
        for (auto& [key, _] : b.items())
            if (key != "target" && key != "component" && key != "op" && key != "args" && key != "dynamic")
                return ctx.Fail("unknown binding key '" + key + "'");
        if (!b["component"].is_string() || !b["op"].is_string())
            return ctx.Fail("component and op are names");
        std::string typeName = b["component"].get<std::string>();
        // The type and operation come from the registry, not from the target node, because the
        // node may not exist yet. The arguments can so be checked now and only the target has to
        // wait.
        const ComponentType* type = ctx.registry ? ctx.registry->Find(typeName) : nullptr;
        if (!type) return ctx.Fail("unknown component type '" + typeName + "'");
        std::string opName = b["op"].get<std::string>();
        binding.op = type->FindOp(opName);
        if (!binding.op) return ctx.Fail("component '" + typeName + "' has no operation '" + opName + "'");
        if (b.contains("dynamic")) {
            if (!b["dynamic"].is_boolean()) return ctx.Fail("dynamic is true or false");
            binding.dynamic = b["dynamic"].get<bool>();
        }
        // A missing "args" counts as an empty list, which suits a dynamic binding or an operation
        // without parameters.
        const Json args = b.value("args", Json::array());
        if (!args.is_array()) return ctx.Fail("args must be a list");
        if (binding.dynamic && !args.empty()) return ctx.Fail("a dynamic binding takes no literal arguments");
        if (!binding.dynamic && args.size() != binding.op->params.size())
            return ctx.Fail("operation '" + opName + "' takes " + std::to_string(binding.op->params.size()) +
                            " argument(s), got " + std::to_string(args.size()));
        // No literal values exist to check here, so the operation's parameter kinds must equal the
        // kinds of value the event passes.
        if (binding.dynamic && binding.op->paramKinds != out.valueKinds)
            return ctx.Fail("a dynamic binding passes the event's value (" +
                            DescribeValueKinds(out.valueKinds) + "), but operation '" + opName + "' takes " +
                            DescribeValueKinds(binding.op->paramKinds));
        // The size is fixed before reading because a node or component argument is filled in by a
        // fixup through a reference to its element. For [5, "Canvas/Panel"] the number is stored
        // now and the node later.
        binding.args.resize(args.size());
        for (std::size_t a = 0; a < args.size(); ++a)
            if (Status s = binding.op->params[a](args[a], binding.args[a], ctx); !s) return s;
        // The registry cannot be null here, since the type was found through it. For such an
        // operation every text argument is checked as a screen name.
        if (ctx.registry->TakesScreenName(typeName, opName) && ctx.checkScreen)
            for (const Value& arg : binding.args)
                if (const auto* screen = std::get_if<std::string>(&arg))
                    if (Status s = ctx.checkScreen(*screen); !s) return ctx.Fail(s.message());
        if (Status s = ReadNodePath(b["target"], ctx,
                                    [&binding, typeName](Node* n) {
                                        if (!n) return Status::Error("a binding needs a target node");
                                        // The first component whose type name equals the binding's
                                        // is taken. `typeName` is captured by copy because the
                                        // loop's own string is gone when this runs.
                                        for (auto& c : n->components())
                                            if (c->type().name == typeName) {
                                                binding.target = c.get();
                                                return Status::Ok();
                                            }
                                        return Status::Error("node '" + n->name + "' has no " + typeName);
                                    });
            !s)
            return s;
    }
    ctx.field = field;
    return Status::Ok();
}

void CopyField(Value& dst, const Value& src, const Remap& r) {
    // References are held as Ref<Node> or Ref<Component>, and each is mapped to its copy if it
    // points inside the copied subtree. Other kinds of value are copied as they are.
    if (auto* n = std::get_if<Ref<Node>>(&src))
        dst = Ref<Node>(r.MapNode(n->get()));
    else if (auto* c = std::get_if<Ref<Component>>(&src))
        dst = Ref<Component>(r.MapComponent(c->get()));
    else
        dst = src;
}

void CopyField(Event& dst, const Event& src, const Remap& r) {
    // The whole event is copied first, which brings over the operations and dynamic flags; the
    // loop then replaces what may refer to the original subtree. A target inside the subtree
    // becomes its copy, one outside stays shared.
    dst = src;
    for (std::size_t i = 0; i < src.bindings.size(); ++i) {
        dst.bindings[i].target = r.MapComponent(src.bindings[i].target.get());
        CopyField(dst.bindings[i].args, src.bindings[i].args, r);
    }
}

namespace {
// `sample` only supplies the type, which picks the ReadField overload and the alternative stored
// in `v`. ArgTraits::From later asks std::get for exactly that type, so 2 given for a float
// parameter must be stored as a float, not an int.
Status ReadArg(const Json& j, Value& v, LoadContext& ctx, auto sample) {
    decltype(sample) out{};
    if (Status s = ReadField(j, out, ctx); !s) return s;
    v = out;
    return Status::Ok();
}
}  // namespace

Status ArgTraits<int>::Read(const Json& j, Value& v, LoadContext& ctx) {
    return ReadArg(j, v, ctx, int{});
}
Status ArgTraits<float>::Read(const Json& j, Value& v, LoadContext& ctx) {
    return ReadArg(j, v, ctx, float{});
}
Status ArgTraits<bool>::Read(const Json& j, Value& v, LoadContext& ctx) {
    return ReadArg(j, v, ctx, bool{});
}
Status ArgTraits<std::string>::Read(const Json& j, Value& v, LoadContext& ctx) {
    return ReadArg(j, v, ctx, std::string{});
}
// Null stores an empty Ref<Node> at once, so that From still finds the right alternative. A path
// leaves `v` unchanged until its fixup runs, so `v` must not move before then.
Status ArgTraits<Node*>::Read(const Json& j, Value& v, LoadContext& ctx) {
    return ReadNodePath(j, ctx, [&v](Node* n) {
        v = Ref<Node>(n);
        return Status::Ok();
    });
}

}  // namespace kivo
