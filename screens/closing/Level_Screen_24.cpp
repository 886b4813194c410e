/*
 * Supplies the scene factory and registers it under the screen's name; the behaviour comes from
 * the Closing_Screen base.
 */
#include "screens/closing/Level_Screen_24.h"

#include "framework/scene_flow.h"
#include "framework/screen.h"

engine::RefPtr<engine::Scene> Level_Screen_24::scene() {
    return framework::scene_of<Level_Screen_24>("Level_Screen_24");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_24", &Level_Screen_24::scene);
}
