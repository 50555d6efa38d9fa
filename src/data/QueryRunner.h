#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TDatabase;

// Runs a window's reading on a thread of its own, with a connection of its own cloned from the
// session (the same connection string: the server engine's settings, the file engine's file
// and pragmas). While the work runs on that thread, every business object that asks for the
// session (SessionOf) gets the clone, and every question to the user goes to the calling
// thread; so business objects stay as they are. The calling thread waits in an event loop: the
// window repaints and can cancel.
//
// Cancel stops the reading within a fraction of a second: the file engine's statement is
// interrupted (sqlite3_interrupt, and a progress handler refuses every later step), the server
// engine's backend is cancelled (pg_cancel_backend from the session) and the clone's socket is
// shut, so the rows already sent are not read (the clone connects again for the next work); the
// next statement the work starts and the next row it reads end it with EAbort.
class TQueryRunner : public QObject {
public:
    explicit TQueryRunner(TDatabase& session, QObject* parent = nullptr);
    // Cancels running work and waits for it; closes the clone.
    ~TQueryRunner() override;

    // Runs work on the thread and returns when it ended: true when it completed, false when it
    // was cancelled (or the event loop was told to quit). Errors of the work are raised here,
    // unless it was cancelled. Not re-entrant: false at once while work runs.
    bool Run(const std::function<void()>& work);
    void Cancel();
    bool Running() const;
    bool Cancelled() const;
    // Rows read by the running (or last) work, and its time so far in milliseconds.
    qint64 RowsRead() const;
    qint64 ElapsedMs() const;

    // For the running work's own thread: raises EAbort when the work was cancelled; outside a
    // runner nothing.
    static void CheckCancelled();
    // True on a runner's thread.
    static bool OnWorker();

    struct TState;

private:
    void SendCancel();
    std::shared_ptr<TState> m_state;
    TDatabase& m_session;
    bool m_running = false;
};

// The session a business object reads from on this thread: the runner's clone when asked for
// the session the runner was made with (or for the process-wide one, which it stands in for),
// else the one asked for. Used by SessionOf.
TDatabase* RunnerSession(TDatabase* asked);
// Counts a row read on this thread for the runner's status (every read loop of the engine).
void RunnerRowRead();
