// The placeholder picture of one manifest line: its shape in its colour, with its name on it.
#pragma once

#include "canvas.h"
#include "label.h"
#include "manifest.h"

namespace make_assets {

/// Paints the placeholder for `spec`; without a font the name is left off.
Canvas paint_placeholder(const ImageSpec& spec, const Font* font);

}  // namespace make_assets
