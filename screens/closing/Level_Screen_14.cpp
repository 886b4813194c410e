#include "screens/closing/Level_Screen_14.h"

#include "framework/scene_flow.h"
#include "framework/screen.h"

engine::RefPtr<engine::Scene> Level_Screen_14::scene() {
    return framework::scene_of<Level_Screen_14>("Level_Screen_14");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_14", &Level_Screen_14::scene);
}
