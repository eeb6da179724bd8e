// The two things a notification carries around: object identities (senders) and handlers with value equality.
#pragma once

#include <any>
#include <compare>
#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "host/object.h"

namespace kivo {

// The identity of any object, or none. Only the address counts: two ids are equal when they name the same
// object, whatever the pointer type they were made from.
class ObjectId {
  public:
    constexpr ObjectId() = default;
    constexpr ObjectId(std::nullptr_t) {}
    constexpr ObjectId(const void* address) : address_(address) {}

    constexpr bool IsNone() const { return address_ == nullptr; }
    constexpr const void* Address() const { return address_; }
    friend constexpr bool operator==(ObjectId, ObjectId) = default;
    friend constexpr auto operator<=>(ObjectId a, ObjectId b) {
        return std::compare_three_way{}(a.address_, b.address_);
    }

  private:
    const void* address_ = nullptr;
};

// A method bound to its target, called with (sender, payload); an empty payload means none. Two handlers are
// equal when they call the same method on the same target, so a handler made anew from the same pair finds
// and removes the one registered earlier. A default-made handler is none.
//
// The target is a host object held weakly: a registration its target never removed stays in the center, but
// once the host has destroyed the target the handler calls nothing. Handlers of one method whose targets are
// gone are alike, and none is equal to one whose target lives, so a new object at a freed address is not
// taken for a registration left behind.
class EventHandler {
  public:
    EventHandler() = default;

    // The target is converted to the method's class before it is stored, so `Of(&derived, &Base::M)` and
    // `Of(static_cast<Base*>(&derived), &Base::M)` are the same handler.
    template <typename C>
    requires std::derived_from<C, Object>
    static EventHandler Of(std::type_identity_t<C>* target, void (C::*method)(ObjectId, const std::any&)) {
        EventHandler h;
        if (target && method) h.bound_ = std::make_shared<const MethodBinding<C>>(target, method);
        return h;
    }

    bool IsNone() const { return bound_ == nullptr; }
    void operator()(ObjectId sender, const std::any& e) const { bound_->Call(sender, e); }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        if (!a.bound_ || !b.bound_) return a.bound_ == b.bound_;
        return a.bound_->SameAs(*b.bound_);
    }

  private:
    struct Binding {
        virtual ~Binding() = default;
        virtual void Call(ObjectId sender, const std::any& e) const = 0;
        virtual bool SameAs(const Binding& other) const = 0;
    };

    // One type per class, so member pointers are only ever compared with those of their own class.
    template <typename C>
    struct MethodBinding final : Binding {
        MethodBinding(C* t, void (C::*m)(ObjectId, const std::any&)) : target(t), method(m) {}
        void Call(ObjectId sender, const std::any& e) const override {
            if (C* t = target.get()) (t->*method)(sender, e);
        }
        bool SameAs(const Binding& other) const override {
            auto* o = dynamic_cast<const MethodBinding*>(&other);
            return o && o->target == target && o->method == method;
        }
        Ref<C> target;
        void (C::*method)(ObjectId, const std::any&);
    };

    // Shared so a copy taken for a call keeps the binding alive while the registered one is removed.
    std::shared_ptr<const Binding> bound_;
};

}  // namespace kivo
