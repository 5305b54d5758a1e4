// Pictures for the full-scale generator: SVG diagrams and PNG images of a requested size, made
// from the seeded generator so their bytes are repeatable.
#pragma once

#include <string>

#include "seeded_text.h"

namespace qeta::content {

// An SVG diagram (axes, shapes, labels) of about `bytes` bytes.
std::string make_svg(Rng& rng, TextMaker& text, std::size_t bytes);

// A valid RGB PNG of `width` x `height` whose pixels are photo-like noise (as incompressible as
// real image data), stored with uncompressed deflate blocks.
std::string make_png(Rng& rng, unsigned width, unsigned height);

}  // namespace qeta::content
