// The desktop icon: the standing hero cut from the painted player sheet and
// drawn onto a clear square with hard pixel edges at any size.
#pragma once

#include "image.h"
#include "sheets.h"

// The standing hero, trimmed to its opaque pixels.
Image hero_figure(const SheetImages& sheets);

// A size x size icon of the figure, centred and enlarged by the whole factor
// nearest to filling the icon; where the figure does not fit at that factor,
// every drawn pixel takes the figure pixel under its centre. No pixel is ever
// blended, so each opaque icon pixel is one of the figure's own colours.
// At 16 and 24 px the icon is drawn for its size instead (the figure shrunk
// that far loses its outline), in the same colours.
Image hero_icon(const Image& figure, int size);
