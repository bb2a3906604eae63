/*
 * Defines the interface's virtual destructor once, outside the header, for its implementers.
 */
#include "supply/ticked_count_source.h"

namespace mossbank {

TickedCountSource::~TickedCountSource() = default;

} // namespace mossbank
