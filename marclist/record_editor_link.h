#pragma once
// The record editor's open windows as the list windows reach them, without linking the editor:
// each editor registers itself when it is made, and a lookup answers by mode, never by a window's
// name, so another window that happens to carry the same objectName is never taken for it.
#include "platform/widgets/window_opener.h"

#include <QPointer>
#include <QWidget>

namespace mossbank {

enum class RecordEditorMode { New = 0, Edit = 1 };

namespace record_editor_detail {
inline QPointer<QWidget> windows[2];
} // namespace record_editor_detail

// Called by an editor of that mode when it is made.
inline void setRecordEditorWindow(RecordEditorMode mode, QWidget *window)
{
    record_editor_detail::windows[int(mode)] = window;
}

// The open editor of that mode; null when none is open (also while a closed one waits to be freed).
inline QWidget *recordEditorWindow(RecordEditorMode mode)
{
    QWidget *w = record_editor_detail::windows[int(mode)];
    return w && isLiveWindow(w) ? w : nullptr;
}

} // namespace mossbank
