/*
 * Frees large row sets on one background thread, a thousand rows per batch, and before each batch
 * waits until no TReadingRows is alive. DropRowsLater queues the sets, TReadingRows counts
 * readers, and WaitRowsDropped blocks until the queue is empty and no set is being freed. All of
 * them share one mutex and one condition variable, so every change is announced with notify_all.
 */
#include "data/DropLater.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Sets below this size are freed at once on the caller's thread.
constexpr qsizetype kManyRows = 2000;
// freed between two looks at the readers: a few milliseconds of work
constexpr qsizetype kRowsAtOnce = 1000;

// One thread for the whole process; never ends (its state is never freed, so nothing waits for
// it when the program exits).
struct TReaper {
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<QVector<QVector<QVariant>>> Queue;
    int Readers = 0;
    // True from the moment a set is taken off the queue until it is fully freed, so
    // WaitRowsDropped cannot return while the last set is still being freed.
    bool Freeing = false;

    TReaper() {
        std::thread([this] { Run(); }).detach();
    }

    void Run() {
        for (;;) {
            QVector<QVector<QVariant>> rows;
            {
                std::unique_lock lock(Mutex);
                // Clearing this and notifying before the wait is what wakes WaitRowsDropped after
                // each set.
                Freeing = false;
                Wake.notify_all();
                Wake.wait(lock, [this] { return !Queue.empty(); });
                rows = std::move(Queue.front());
                Queue.pop_front();
                Freeing = true;
            }
            // Example: 2500 rows shrink to 1500, then 500, then 0. The mutex is released while
            // resizing.
            for (qsizetype from = rows.size(); from > 0; from -= kRowsAtOnce) {
                {
                    std::unique_lock lock(Mutex);
                    Wake.wait(lock, [this] { return Readers == 0; });
                }
                const qsizetype to = std::max<qsizetype>(0, from - kRowsAtOnce);
                rows.resize(to);
            }
        }
    }
};

TReaper& Reaper() {
    // Created on first use and never deleted.
    static TReaper* reaper = new TReaper;
    return *reaper;
}

} // namespace

void DropRowsLater(QVector<QVector<QVariant>>&& rows) {
    if (rows.size() < kManyRows) {
        QVector<QVector<QVariant>> gone = std::move(rows);
        return;
    }
    TReaper& reaper = Reaper();
    {
        std::lock_guard lock(reaper.Mutex);
        reaper.Queue.push_back(std::move(rows));
    }
    reaper.Wake.notify_all();
}

TReadingRows::TReadingRows() {
    TReaper& reaper = Reaper();
    std::lock_guard lock(reaper.Mutex);
    ++reaper.Readers;
}

TReadingRows::~TReadingRows() {
    TReaper& reaper = Reaper();
    {
        std::lock_guard lock(reaper.Mutex);
        --reaper.Readers;
    }
    // Only the release needs a wake-up, because the reaper waits for the count to reach zero.
    reaper.Wake.notify_all();
}

void WaitRowsDropped() {
    TReaper& reaper = Reaper();
    std::unique_lock lock(reaper.Mutex);
    reaper.Wake.wait(lock, [&] { return reaper.Queue.empty() && !reaper.Freeing; });
}
