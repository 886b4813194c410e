// Scenes and layers: a scene is the root of what is shown, a layer fills the
// visible area and is what a screen derives from.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/node.h"

namespace engine {

/// The root of one screen's tree.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    NodeKind kind() const override { return NodeKind::scene; }

protected:
    Scene();
};

/// What a screen says may be done now: the node that may be picked (empty when
/// nothing may), the node whose box is tested when it is not the picked one's
/// own (a tip or a probe; empty for the picked node itself), and the nodes it
/// must meet (empty for a tap), all by node name.
struct OpenTask {
    int step = 0;
    std::string tool;
    std::string probe;
    std::vector<std::string> targets;
};

/// A node that covers the visible area and can own event listeners.
class Layer : public Node {
public:
    ~Layer() override;
    NodeKind kind() const override { return NodeKind::layer; }

    /// Initialises the layer; false when it cannot be set up.
    virtual bool init();

    /// The screen class this layer is, for traces; empty for a plain layer.
    const std::string& class_name() const { return class_name_; }
    void set_class_name(std::string name) { class_name_ = std::move(name); }

    /// Makes the next init() of any layer fail (for tests of that path).
    static void fail_next_init();

    /// Touch handlers a listener bound to this layer calls; touch down claims
    /// the touch when it returns true.
    virtual bool on_touch_began(const Touch&) { return false; }
    virtual void on_touch_moved(const Touch&) {}
    virtual void on_touch_ended(const Touch&) {}
    /// Key handler a key listener bound to this layer calls on release.
    virtual void on_key_released(int) {}

    /// Receives one named int member of a screen.
    using IntVisitor = std::function<void(std::string_view name, int value)>;
    /// Lists the screen's int members by name (for traces and tests).
    virtual void visit_ints(const IntVisitor&) const {}
    /// The open step: what may be picked now and where it must go.
    virtual OpenTask open_task() const { return {}; }

protected:
    Layer();

private:
    std::string class_name_;
};

}  // namespace engine
