#pragma once
// The list window's buttons that open the batch edit windows.
class QObject;

namespace mossbank {

class MarcListPages;

// "일괄변환 추가/수정/복사/삭제" (AdvGlassButton10, 2, 15, 20) and "일괄변환 띄어쓰기 ,점 추가/삭제"
// (AdvGlassButton7, 3, 12, 17): each opens its window, one instance, modeless.
void wireBatchEditButtons(MarcListPages &pages, const QObject *context);

} // namespace mossbank
