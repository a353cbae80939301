/*
 * Opens the per-thread record: a sweep writes through the pointers Begin returns, then EndDown and
 * EndUp close it.
 */
#include "method/double_series.h"

namespace brindle::double_series {

BetaRecord& BetaRecord::OfThisThread() {
    thread_local BetaRecord record;
    return record;
}

BetaRecord::Room BetaRecord::Begin(const BetaSteps& start, double k, std::int32_t down, std::int32_t up) {
    // Matches fails from here until EndUp, while the buffers are being overwritten.
    valid_ = false;
    start_ = start;
    k_ = k;
    downCount_ = upCount_ = 0;
    // Growing drops the old values uncopied and leaves pointers from an earlier Begin dangling.
    if (down > downRoom_) {
        down_.reset(new DoublePair[static_cast<std::size_t>(down)]);
        downRoom_ = down;
    }
    if (up > upRoom_) {
        upValues_.reset(new DoublePair[static_cast<std::size_t>(up)]);
        upQuotients_.reset(new DoublePair[static_cast<std::size_t>(up)]);
        upRoom_ = up;
    }
    return {down_.get(), upValues_.get(), upQuotients_.get()};
}

}  // namespace brindle::double_series
