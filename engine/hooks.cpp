/*
 * Keeps the process-wide hook set, built empty on first use.
 */
#include "engine/hooks.h"

namespace engine {

Hooks& hooks() {
    static Hooks h;
    return h;
}

}  // namespace engine
