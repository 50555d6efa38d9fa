#include "data/DropLater.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr qsizetype kManyRows = 2000;

// One thread for the whole process; never ends (its state is never freed, so nothing waits for
// it when the program exits).
struct TReaper {
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<QVector<QVector<QVariant>>> Queue;

    TReaper() {
        std::thread([this] {
            for (;;) {
                QVector<QVector<QVariant>> rows;
                {
                    std::unique_lock lock(Mutex);
                    Wake.wait(lock, [this] { return !Queue.empty(); });
                    rows = std::move(Queue.front());
                    Queue.pop_front();
                }
            }
        }).detach();
    }
};

} // namespace

void DropRowsLater(QVector<QVector<QVariant>>&& rows) {
    if (rows.size() < kManyRows) {
        QVector<QVector<QVariant>> gone = std::move(rows);
        return;
    }
    static TReaper* reaper = new TReaper;
    {
        std::lock_guard lock(reaper->Mutex);
        reaper->Queue.push_back(std::move(rows));
    }
    reaper->Wake.notify_one();
}
