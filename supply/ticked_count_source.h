#pragma once
// A window whose grid rows can be ticked, as another window asks it how many are ticked (the
// quotation partner window asks the publisher stock window).
namespace mossbank {

class TickedCountSource {
public:
    virtual ~TickedCountSource();
    virtual int tickedCount() const = 0;
};

} // namespace mossbank
