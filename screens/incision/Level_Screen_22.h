// Patient 2's incision: patient 1's, with the device back key in place of the
// on-screen back button.
#pragma once

#include "screens/incision/IncisionScreen.h"

class Level_Screen_22 final : public IncisionScreen<Level_Screen_22> {
public:
    /// A new scene holding a new incision screen of patient 2.
    static engine::RefPtr<engine::Scene> scene();

    /// Nothing calls it: the back key does the going back.
    void back_method() {}
};
