// Stand-in for glyph recognition until it is merged (see README.md): it recognises nothing.
#include "console/glyph_recognition.h"

__attribute__((weak)) std::optional<RecognisedGlyph> RecogniseGlyph(const Screen&, int, int) {
    return std::nullopt;
}
