// The base of every unit of behaviour. Callback timing, all driven by the scene's frame loop:
// created → Awake (at once if its node is active in hierarchy, else on the node's first activation)
// → OnEnable (right after Awake, and on every later enabling) → Start (once, before its first Update, in
// the frame's start step) → Update (every frame while active and enabled) → OnDisable (on disabling or
// deactivation, and before destruction) → OnDestroy (when the destruction is carried out, end of frame).
#pragma once

#include <cstdint>

#include "host/object.h"
#include "host/routine.h"

namespace kivo {

class Node;
class Scene;
struct Services;
struct ComponentType;
class Collider;

class Component : public Object {
  public:
    ~Component() override;

    Node& node() const { return *node_; }
    Scene& scene() const;
    Services& services() const;
    const ComponentType& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Runs the routine up to its first wait inside this call; the frame loop resumes it after each wait.
    // It ends, without its remaining steps, when this component's node is deactivated or destroyed.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}

  private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool registered_ = false;
};

}  // namespace kivo
