// The column chooser of a list: one tick per grid column in the grid's
// context menu (named "col_" + field, captioned by the column's text id),
// showing or hiding that column.
#pragma once

namespace ck {

class BrowseGrid;

void addColumnTicks(BrowseGrid *grid);
// Captions of the ticks again, after a change of language.
void reloadColumnTickTexts(BrowseGrid *grid);

} // namespace ck
