// Patient 3's closing, after the lung treatment: four stitches and the bandage close the
// incision, then the game goes back to the patient list.
#pragma once

#include "screens/closing/Closing_Screen.h"

class Level_Screen_34 final : public Closing_Screen<Level_Screen_34> {
public:
    /// A new scene holding a new closing screen of patient 3.
    static engine::RefPtr<engine::Scene> scene();
};

// Built with the other closing screens; its back key returns to Level_Screen_33.
extern template class Closing_Screen<Level_Screen_34>;
