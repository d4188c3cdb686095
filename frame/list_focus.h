// A list that a screen reader reads from its current line whenever the list
// takes the focus (a window opening on it): by itself the list tells its
// current line only when that line changes, which may be before its window
// is even shown.
#pragma once

class QListView;

void tellCurrentLineOnFocus(QListView* list);
