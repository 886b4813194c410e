/*
 * Scenes and layers are anchored at their lower-left corner, and a layer takes its size from the
 * director in init(), not on construction.
 */
#include "engine/layer.h"

#include "engine/director.h"
#include "engine/hooks.h"

namespace engine {
namespace {
bool g_fail_next_init = false;
}

RefPtr<Scene> Scene::create() { return RefPtr<Scene>(new Scene()); }

Scene::Scene() { set_anchor_point({0, 0}); }

Layer::Layer() { set_anchor_point({0, 0}); }

Layer::~Layer() {
    if (!class_name_.empty() && hooks().screen_released) hooks().screen_released(class_name_);
}

bool Layer::init() {
    if (g_fail_next_init) {
        // Cleared on use, so several requests made beforehand still fail one init().
        g_fail_next_init = false;
        return false;
    }
    set_content_size(Director::instance().visible_size());
    return true;
}

void Layer::fail_next_init() { g_fail_next_init = true; }

}  // namespace engine
