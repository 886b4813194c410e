#include "screens/incision/Level_Screen_32.h"

#include "framework/scene_flow.h"
#include "framework/screen.h"

engine::RefPtr<engine::Scene> Level_Screen_32::scene() {
    return framework::scene_of<Level_Screen_32>("Level_Screen_32");
}

namespace {
const bool registered = framework::register_screen("Level_Screen_32", &Level_Screen_32::scene);
}
