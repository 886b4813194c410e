/*
 * Composes scale steps into two endless pulses and one single bounce. The targets are absolute,
 * the ratios or `grow` times them, so repeated beats do not add up.
 */
#include "framework/pulse.h"

namespace framework {

using engine::scale_to;

engine::RefPtr<engine::Action> hint_pulse(float wr, float hr, float grow) {
    return engine::repeat_forever(
        engine::sequence({scale_to(0.5, grow * wr, grow * hr), scale_to(0.5, wr, hr)}));
}

engine::RefPtr<engine::Action> reversed_hint_pulse(float wr, float hr, float grow) {
    return engine::repeat_forever(
        engine::sequence({scale_to(0.5, wr, hr), scale_to(0.5, grow * wr, grow * hr)}));
}

engine::RefPtr<engine::FiniteAction> bounce(float wr, float hr, float grow) {
    return engine::sequence({scale_to(0.2, grow * wr, grow * hr), scale_to(0.2, wr, hr)});
}

}  // namespace framework
