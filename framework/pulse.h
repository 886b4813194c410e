// The hint pulse: a sprite that may be touched next grows to 1.1 x ratios and
// back, once a second, until it is picked.
#pragma once

#include "engine/action.h"
#include "engine/node.h"
#include "framework/design.h"

namespace framework {

/// repeat-forever [scale-to (0.5 s, 1.1 x ratios), scale-to (0.5 s, ratios)].
engine::RefPtr<engine::Action> hint_pulse(float width_ratio, float height_ratio, float grow = 1.1f);
/// The same pulse starting with the shrink, so it beats against the plain one.
engine::RefPtr<engine::Action> reversed_hint_pulse(float width_ratio, float height_ratio,
                                                   float grow = 1.1f);

/// Starts the hint pulse on a node, at the screen's ratios.
inline void start_hint_pulse(const Design& design, engine::Node* node) {
    node->run_action(hint_pulse(design.width_ratio, design.height_ratio));
}

/// sequence [scale-to (0.2 s, grow x ratios), scale-to (0.2 s, ratios)]: a touched button's bounce.
engine::RefPtr<engine::FiniteAction> bounce(float width_ratio, float height_ratio, float grow);

}  // namespace framework
