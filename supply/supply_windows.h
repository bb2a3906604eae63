#pragma once
// The openers of this folder's windows, for the program's entry to register.
#include "platform/widgets/window_opener.h"

namespace mossbank {

// "주문도서등록" (N5): the order registration window; "재고관리" (N63): the stock search;
// "주문현황" (OrderprocessMng1): the order status.
// "주문도서등록" (N5): the order registration window; "신간목록 조회" (N64), "도서주문" (N4) and
// "주문내역" (N12): the new-book catalogue search, order window and order view.
void registerSupplyWindows(WindowOpeners &openers);

} // namespace mossbank
