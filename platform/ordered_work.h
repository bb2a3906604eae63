#pragma once
// Work cut into numbered pieces, made on helper threads and handed to the calling thread in order:
// piece k is taken only after piece k - 1, while the helpers make at most `ahead` pieces past the
// last one taken. A piece whose making threw is rethrown when its turn comes; a `take` that returns
// false or throws ends the run, and the helpers are joined before this returns. Without helpers
// the pieces are made and taken one after the other on the calling thread.
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace mossbank {

template <class Piece, class Make, class Take>
void runInOrder(int pieces, int helpers, int ahead, Make make, Take take)
{
    if (helpers <= 0) {
        for (int k = 0; k < pieces; ++k)
            if (!take(make(k)))
                return;
        return;
    }
    struct Slot {
        std::optional<Piece> piece;
        std::exception_ptr error;
        bool done = false;
    };
    std::vector<Slot> made(static_cast<std::size_t>(pieces));
    std::mutex mutex;
    std::condition_variable wake;
    int next = 0, taken = 0;
    bool stop = false;
    const auto work = [&] {
        for (;;) {
            int k;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop || next >= pieces || next < taken + ahead; });
                if (stop || next >= pieces)
                    return;
                k = next++;
            }
            Slot slot;
            try {
                slot.piece.emplace(make(k));
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done = true;
            {
                std::lock_guard lock(mutex);
                made[static_cast<std::size_t>(k)] = std::move(slot);
            }
            wake.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    std::exception_ptr thrown;
    for (int k = 0; k < pieces; ++k) {
        Slot slot;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return made[static_cast<std::size_t>(k)].done; });
            slot = std::move(made[static_cast<std::size_t>(k)]);
            taken = k + 1;
        }
        wake.notify_all();
        if (slot.error) {
            thrown = slot.error;
            break;
        }
        try {
            if (!take(std::move(*slot.piece)))
                break;
        } catch (...) {
            thrown = std::current_exception();
            break;
        }
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_all();
    for (std::thread &t : threads)
        t.join();
    if (thrown)
        std::rethrow_exception(thrown);
}

} // namespace mossbank
