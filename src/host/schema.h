// A component type's declared fields and operations, used by the layout loader, the event binder and
// Instantiate. Each component declares them next to its class:
//
//     static constexpr std::string_view kTypeName = "ManagerScene";
//     static void Describe(Schema<ManagerScene>& s) {
//         s.Field("Interval", &ManagerScene::Interval).Op("openSelectedScene",
//         &ManagerScene::openSelectedScene);
//     }
//
// A value that code sets through a setter (which clamps it or lets others follow) is declared with
// Property(name, getter, setter): the layout's value and Instantiate's copy then go through the same
// setter. Check(member) adds a test of the loaded component as a whole, run once all its fields are read.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "host/field_io.h"

namespace kivo {

class Component;

struct FieldInfo {
    std::string name;
    std::function<Status(Component&, const Json&, LoadContext&)> read;
    std::function<void(Component&, const Component&, const Remap&)> copy;
};

struct OpInfo {
    std::string name;
    std::vector<std::function<Status(const Json&, Value&, LoadContext&)>> params;
    // The Value kind each parameter takes, for checking dynamic bindings.
    std::vector<std::size_t> paramKinds;
    std::function<void(Component&, const std::vector<Value>&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index id = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Run on a component loaded from a layout once all its fields are read; the loader adds the location.
    std::vector<std::function<Status(const Component&)>> checks;
    // Only types that override Update go on the per-frame list.
    bool wantsUpdate = false;

    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
};

// The Value kind an operation parameter of type A is passed as.
template <typename A>
constexpr std::size_t ParamKind() {
    if constexpr (std::is_same_v<A, Node*>)
        return ValueKind<Ref<Node>>();
    else if constexpr (std::is_pointer_v<A>)
        return ValueKind<Ref<Component>>();
    else
        return ValueKind<A>();
}

template <typename T>
class Schema {
  public:
    explicit Schema(ComponentType& type) : type_(type) {}

    template <typename C, typename M>
    requires std::derived_from<T, C> Schema& Field(std::string name, M C::*member) {
        type_.fields.push_back(FieldInfo{std::move(name),
                                         [member](Component& c, const Json& j, LoadContext& ctx) {
                                             return ReadField(j, static_cast<T&>(c).*member, ctx);
                                         },
                                         [member](Component& dst, const Component& src, const Remap& remap) {
                                             CopyField(static_cast<T&>(dst).*member,
                                                       static_cast<const T&>(src).*member, remap);
                                         }});
        return *this;
    }

    // A field kept in a record the component holds by shared pointer, for values that must stay readable
    // after the component's node is gone. A copy made by Instantiate gets the values, not the record.
    template <typename C, typename R, typename M>
    requires std::derived_from<T, C> Schema& Field(std::string name, std::shared_ptr<R> C::*record,
                                                   M R::*member) {
        type_.fields.push_back(
            FieldInfo{std::move(name),
                      [record, member](Component& c, const Json& j, LoadContext& ctx) {
                          return ReadField(j, (*(static_cast<T&>(c).*record)).*member, ctx);
                      },
                      [record, member](Component& dst, const Component& src, const Remap& remap) {
                          CopyField((*(static_cast<T&>(dst).*record)).*member,
                                    (*(static_cast<const T&>(src).*record)).*member, remap);
                      }});
        return *this;
    }

    // A value read into the getter's current value, then handed to the setter; a copy is the setter given
    // the original's value.
    template <typename C, typename V, typename S>
    requires std::derived_from<T, C> Schema& Property(std::string name, V (C::*get)() const,
                                                      void (C::*set)(S)) {
        using Stored = std::decay_t<S>;
        type_.fields.push_back(FieldInfo{std::move(name),
                                         [get, set](Component& c, const Json& j, LoadContext& ctx) {
                                             T& self = static_cast<T&>(c);
                                             Stored v = (self.*get)();
                                             if (Status s = ReadField(j, v, ctx); !s) return s;
                                             (self.*set)(v);
                                             return Status::Ok();
                                         },
                                         [get, set](Component& dst, const Component& src, const Remap&) {
                                             (static_cast<T&>(dst).*set)((static_cast<const T&>(src).*get)());
                                         }});
        return *this;
    }

    template <typename C>
    requires std::derived_from<T, C> Schema& Check(Status (C::*check)() const) {
        type_.checks.push_back([check](const Component& c) { return (static_cast<const T&>(c).*check)(); });
        return *this;
    }

    template <typename C, typename... Args>
    requires std::derived_from<T, C> Schema& Op(std::string name, void (C::*fn)(Args...)) {
        OpInfo op;
        op.name = std::move(name);
        (op.params.push_back([](const Json& j, Value& v, LoadContext& ctx) {
            return ArgTraits<std::decay_t<Args>>::Read(j, v, ctx);
        }),
         ...);
        op.paramKinds = {ParamKind<std::decay_t<Args>>()...};
        op.call = [fn](Component& c, const std::vector<Value>& args) {
            CallWith(static_cast<T&>(c), fn, args, std::index_sequence_for<Args...>{});
        };
        type_.ops.push_back(std::move(op));
        return *this;
    }

  private:
    template <typename C, typename... Args, std::size_t... I>
    static void CallWith(T& self, void (C::*fn)(Args...), const std::vector<Value>& args,
                         std::index_sequence<I...>) {
        if (args.size() != sizeof...(Args)) throw std::invalid_argument("wrong number of arguments");
        (self.*fn)(ArgTraits<std::decay_t<Args>>::From(args[I])...);
    }
    ComponentType& type_;
};

class Component;

// The one descriptor of T, built on first use from T::Describe.
template <typename T>
const ComponentType& TypeOf() {
    static const ComponentType type = [] {
        ComponentType t;
        if constexpr (requires { T::kTypeName; })
            t.name = std::string(T::kTypeName);
        else
            t.name = typeid(T).name();
        t.id = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.make = [] { return std::unique_ptr<Component>(new T()); };
        t.wantsUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        if constexpr (requires(Schema<T> & s) { T::Describe(s); }) {
            Schema<T> s(t);
            T::Describe(s);
        }
        return t;
    }();
    return type;
}

// Component types by the name layouts use.
class ComponentRegistry {
  public:
    template <typename T>
    void Register() {
        Add(TypeOf<T>());
    }
    void Add(const ComponentType& type);
    const ComponentType* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

    // Marks an operation whose text argument names a screen; the loader checks the names layouts bind to
    // it against the screen layouts.
    template <typename T>
    void TakesScreenName(std::string_view op) {
        screenNameOps_.emplace_back(std::string(T::kTypeName), std::string(op));
    }
    bool TakesScreenName(std::string_view type, std::string_view op) const;

  private:
    std::vector<const ComponentType*> types_;
    std::vector<std::pair<std::string, std::string>> screenNameOps_;
};

}  // namespace kivo
