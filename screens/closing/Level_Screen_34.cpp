#include "screens/closing/Level_Screen_34.h"

#include "framework/scene_flow.h"
#include "framework/screen.h"

engine::RefPtr<engine::Scene> Level_Screen_34::scene() {
    return framework::scene_of<Level_Screen_34>("Level_Screen_34");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_34", &Level_Screen_34::scene);
}
