// Patient 1's incision, reached from the examination. Its on-screen back
// button leads back there; the device back key does nothing here.
#pragma once

#include "screens/incision/IncisionScreen.h"

class Heart_Screen final : public IncisionScreen<Heart_Screen> {
public:
    /// A new scene holding a new incision screen of patient 1.
    static engine::RefPtr<engine::Scene> scene();

    /// The back button's action: its sound, its bounce and the fade back to the examination.
    void back_method();

    engine::Sprite* back_button = nullptr;
};
