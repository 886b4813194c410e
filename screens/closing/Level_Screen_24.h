// Patient 2's closing, after the heart treatment: four stitches and the bandage close the
// incision, then the game goes back to the patient list.
#pragma once

#include "screens/closing/Closing_Screen.h"

class Level_Screen_24 final : public Closing_Screen<Level_Screen_24> {
public:
    /// A new scene holding a new closing screen of patient 2.
    static engine::RefPtr<engine::Scene> scene();
};

// Built with the other closing screens; its back key returns to Level_Screen_23.
extern template class Closing_Screen<Level_Screen_24>;
