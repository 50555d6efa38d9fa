/*
 * Runs one caller-supplied job at a time on a dedicated worker thread with its own cloned
 * connection, while the calling thread runs a local event loop. All shared state sits in a TState
 * that both the runner and the worker hold through shared_ptr. Run hands the job over under Mutex
 * and bumps Serial. The worker connects, runs the job, records Done and Error, then posts a quit
 * tagged with that serial. Cancelling sets an atomic flag, which the worker's checks and the
 * prompt forwarder read, and calls SendCancel, which interrupts the file engine's handle or
 * cancels the server backend and shuts its socket. Thread-local pointers, set only on the worker,
 * let RunnerSession and RunnerRowRead find the state.
 */
#include "data/QueryRunner.h"

#include "core/Errors.h"
#include "core/Prompt.h"
#include "core/ThreadPrompt.h"
#include "data/Database.h"
#include "data/SqliteRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>

struct TQueryRunner::TState {
    QObject* Receiver = nullptr; // the runner, on the calling thread
    TDatabase* Origin = nullptr;
    QString ConnectionString;

    std::mutex Mutex;
    std::condition_variable Wake;
    std::function<void()> Job;
    bool HasJob = false;
    bool Quit = false;
    // Starts true, so a runner destroyed before any Run is not taken as running.
    bool Done = true;
    quint64 Serial = 0; // of the job
    std::exception_ptr Error;

    // Written by the calling thread and read by the worker, its prompts and the progress handler,
    // hence atomic.
    std::atomic<bool> Cancelled{false};
    std::atomic<qint64> Rows{0};
    std::mutex HandleLock; // the handle is not closed while a cancel uses it
    // Set by Connect for the file engine only; SendCancel interrupts it.
    sqlite3* Handle = nullptr;
    // Nonzero only for a server-engine clone; it is atomic because SendCancel reads it outside
    // HandleLock.
    std::atomic<int> BackendPid{0};
    int Socket = -1; // the clone's server socket, under HandleLock

    QElapsedTimer Clock; // calling thread only
    // Non-null only while Run's event loop runs; the worker's posted quit reads it on the calling
    // thread.
    QEventLoop* Loop = nullptr;
    std::thread Thread;
};

namespace {

// Set only while WorkerMain runs, so both are null on every other thread; t_clone is set only
// while a job runs.
thread_local TQueryRunner::TState* t_state = nullptr;
thread_local TDatabase* t_clone = nullptr;

// Questions of the work are asked on the calling thread, which waits in its event loop; a
// cancelled work gets the negative answer at once.
class TForwardPrompt : public TPromptService {
public:
    explicit TForwardPrompt(TQueryRunner::TState& s) : m_s(s) {}

    void Message(TPromptKind kind, const QString& text) override {
        Ask<bool>(
            [=](TPromptService& p) {
                p.Message(kind, text);
                return true;
            },
            false);
    }
    bool OkCancel(TPromptKind kind, const QString& text) override {
        return Ask<bool>([=](TPromptService& p) { return p.OkCancel(kind, text); }, false);
    }
    bool YesNo(TPromptKind kind, const QString& text) override {
        return Ask<bool>([=](TPromptService& p) { return p.YesNo(kind, text); }, false);
    }
    TPromptAnswer YesNoCancel(TPromptKind kind, const QString& text) override {
        return Ask<TPromptAnswer>([=](TPromptService& p) { return p.YesNoCancel(kind, text); },
                                  TPromptAnswer::Cancel);
    }
    bool InputText(const QString& caption, const QString& label, QString& value) override {
        // A null string carries a refused input across threads, so the dialog's outcome and text
        // travel as one value.
        const QString initial = value;
        const QString entered = Ask<QString>(
            [=](TPromptService& p) {
                QString v = initial;
                return p.InputText(caption, label, v) ? v : QString();
            },
            QString());
        if (entered.isNull()) {
            return false;
        }
        value = entered;
        return true;
    }
    QString OpenFileName(const QString& caption, const QString& dir,
                         const QString& filter) override {
        return Ask<QString>([=](TPromptService& p) { return p.OpenFileName(caption, dir, filter); },
                            QString());
    }
    QString SaveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override {
        return Ask<QString>([=](TPromptService& p) { return p.SaveFileName(caption, dir, filter); },
                            QString());
    }
    QString FolderName(const QString& caption, const QString& dir) override {
        return Ask<QString>([=](TPromptService& p) { return p.FolderName(caption, dir); },
                            QString());
    }

private:
    template <class R> struct TAnswer {
        std::mutex Mutex;
        std::condition_variable Ready;
        bool Done = false;
        R Value{};
    };

    // The answer lives in a shared_ptr because Ask may return on cancel before the queued call has
    // run, and that call still needs a valid place to write. The wait wakes every 50 ms to look at
    // Cancelled, so a cancel ends a pending question within about that time.
    template <class R> R Ask(std::function<R(TPromptService&)> ask, R whenCancelled) {
        if (m_s.Cancelled) {
            return whenCancelled;
        }
        auto answer = std::make_shared<TAnswer<R>>();
        QMetaObject::invokeMethod(
            m_s.Receiver,
            [answer, ask] {
                // Runs on the receiver's thread, delivered through the queued connection.
                R value = ask(Prompt());
                std::lock_guard lock(answer->Mutex);
                answer->Value = std::move(value);
                answer->Done = true;
                answer->Ready.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(answer->Mutex);
        while (!answer->Done) {
            answer->Ready.wait_for(lock, std::chrono::milliseconds(50));
            if (!answer->Done && m_s.Cancelled) {
                return whenCancelled;
            }
        }
        return answer->Value;
    }

    TQueryRunner::TState& m_s;
};

// A progress handler that returns nonzero makes SQLite abort the running statement with
// SQLITE_INTERRUPT.
int RefuseWhenCancelled(void* state) {
    return static_cast<TQueryRunner::TState*>(state)->Cancelled ? 1 : 0;
}

void Connect(TQueryRunner::TState& s, std::unique_ptr<TDatabase>& clone) {
    // A live clone is kept from job to job; only a missing or dropped one is replaced.
    if (clone && clone->Connected()) {
        return;
    }
    clone = std::make_unique<TDatabase>();
    QString error;
    if (!clone->TryConnect(s.ConnectionString, &error)) {
        clone.reset();
        // the server or the file cannot be reached: told as such, not as a wrong statement
        throw EDatabaseUnavailable(QStringLiteral("与数据库的连接已断开, 数据没有读出. 请检查网络和"
                                                  "数据库服务器, 稍后再试.\r\n") +
                                   error.trimmed());
    }
    if (sqlite3* h = TSqliteRows::HandleOf(*clone)) {
        // statements started after a cancel stop at their first steps
        sqlite3_progress_handler(h, 2000, RefuseWhenCancelled, &s);
        // Published under HandleLock, so SendCancel on the calling thread reads either no handle
        // or a complete one.
        std::lock_guard lock(s.HandleLock);
        s.Handle = h;
    } else if (clone->Engine() == TEngine::Postgres) {
        // The pid is asked on the clone itself: it names the backend that SendCancel later cancels
        // through the session.
        s.BackendPid = clone->ScalarValue(QStringLiteral("select pg_backend_pid()")).toInt();
        std::lock_guard lock(s.HandleLock);
        s.Socket = clone->ServerSocket();
    }
}

void Disconnect(TQueryRunner::TState& s, std::unique_ptr<TDatabase>& clone) {
    // Handle and socket are cleared under HandleLock before the clone is reset, so SendCancel
    // never touches a closed handle or a released socket number.
    std::lock_guard lock(s.HandleLock);
    s.Handle = nullptr;
    s.Socket = -1;
    s.BackendPid = 0;
    clone.reset();
}

void WorkerMain(std::shared_ptr<TQueryRunner::TState> state) {
    TQueryRunner::TState& s = *state;
    TForwardPrompt prompt(s);
    SetThreadPromptService(&prompt);
    t_state = &s;
    std::unique_ptr<TDatabase> clone;
    for (;;) {
        std::function<void()> job;
        quint64 serial;
        {
            std::unique_lock lock(s.Mutex);
            // Quit is tested first, so a job still pending when the destructor asks to quit is
            // dropped without running.
            s.Wake.wait(lock, [&] { return s.HasJob || s.Quit; });
            if (s.Quit) {
                break;
            }
            job = std::move(s.Job);
            s.HasJob = false;
            serial = s.Serial;
        }
        std::exception_ptr error;
        try {
            // A failed connect is caught like a job error and reaches Run as the job's error.
            Connect(s, clone);
            t_clone = clone.get();
            job();
        } catch (...) {
            error = std::current_exception();
        }
        t_clone = nullptr;
        // perhaps the connection was lost; a cancel shuts the server connection: the next work
        // connects again
        if ((error && !s.Cancelled) || (s.Cancelled && s.Socket >= 0)) {
            Disconnect(s, clone);
        }
        job = nullptr; // what the work captured goes on this thread, before the caller goes on
        {
            std::lock_guard lock(s.Mutex);
            s.Error = error;
            s.Done = true;
        }
        // Wakes a Run that waits on Wake after its event loop was told to quit.
        s.Wake.notify_all();
        // Posted rather than called because the loop belongs to the calling thread; being queued,
        // it runs inside loop.exec even when posted before Run set Loop.
        QMetaObject::invokeMethod(
            s.Receiver,
            [&s, serial] {
                // a late message of an earlier job leaves the next one's wait alone
                if (s.Loop && s.Serial == serial) {
                    s.Loop->quit();
                }
            },
            Qt::QueuedConnection);
    }
    // On quit the clone is closed on the thread that used it.
    Disconnect(s, clone);
    t_state = nullptr;
    SetThreadPromptService(nullptr);
}

} // namespace

TQueryRunner::TQueryRunner(TDatabase& session, QObject* parent)
    : QObject(parent), m_state(std::make_shared<TState>()), m_session(session) {
    m_state->Receiver = this;
    m_state->Origin = &session;
    m_state->ConnectionString = session.ConnectionString();
    // The worker takes its own reference to the state, so the state stays alive as long as either
    // side holds it.
    m_state->Thread = std::thread(WorkerMain, m_state);
}

TQueryRunner::~TQueryRunner() {
    TState& s = *m_state;
    bool running;
    {
        std::lock_guard lock(s.Mutex);
        running = !s.Done;
        s.Quit = true;
    }
    // The exchange keeps a cancel already sent by Cancel from being sent twice; join then waits
    // for the interrupted job to end.
    if (running && !s.Cancelled.exchange(true)) {
        SendCancel();
    }
    s.Wake.notify_all();
    s.Thread.join();
}

bool TQueryRunner::Run(const std::function<void()>& work) {
    TState& s = *m_state;
    // Refuses a nested Run started from inside the event loop below.
    if (m_running) {
        return false;
    }
    m_running = true;
    // Reset before the job is handed over, so the new job never sees the previous run's cancel.
    s.Cancelled = false;
    s.Rows = 0;
    s.Clock.start();
    {
        std::lock_guard lock(s.Mutex);
        s.Job = work;
        s.HasJob = true;
        // The new serial makes quit messages still queued from an earlier job do nothing.
        ++s.Serial;
        s.Done = false;
        s.Error = nullptr;
    }
    s.Wake.notify_all();

    QEventLoop loop;
    // the server engine may be between statements when asked: ask again until the work ends
    QTimer again;
    again.setInterval(50);
    connect(&again, &QTimer::timeout, this, [this] {
        if (m_state->Cancelled) {
            SendCancel();
        }
    });
    again.start();
    bool done;
    {
        std::lock_guard lock(s.Mutex);
        done = s.Done;
    }
    // A job that already ended is not waited for; its queued quit later finds Loop null and does
    // nothing.
    if (!done) {
        s.Loop = &loop;
        loop.exec();
        s.Loop = nullptr;
    }
    again.stop();
    std::exception_ptr error;
    {
        std::unique_lock lock(s.Mutex);
        if (!s.Done) {
            // the event loop was told to quit: the work must not outlive its caller
            lock.unlock();
            Cancel();
            lock.lock();
            s.Wake.wait(lock, [&] { return s.Done; });
        }
        error = s.Error;
        s.Error = nullptr;
    }
    m_running = false;
    // A cancel takes precedence: a cancelled job returns false even if it threw, and its error is
    // dropped.
    const bool completed = !s.Cancelled;
    if (error && completed) {
        std::rethrow_exception(error);
    }
    return completed;
}

void TQueryRunner::Cancel() {
    // The exchange lets only the first Cancel of a run send; after that, the timer in Run resends
    // every 50 ms.
    if (!m_running || m_state->Cancelled.exchange(true)) {
        return;
    }
    SendCancel();
}

// Runs on the calling thread while the worker may be connecting, reading or closing; each step
// uses only what Connect published.
void TQueryRunner::SendCancel() {
    TState& s = *m_state;
    {
        std::lock_guard lock(s.HandleLock);
        if (s.Handle) {
            // sqlite3_interrupt is called from this thread on the worker's handle; HandleLock
            // keeps the handle open during the call.
            sqlite3_interrupt(s.Handle);
        }
    }
    if (const int pid = s.BackendPid; pid > 0) {
        try {
            // the backend stops working (a sort, say) ...
            m_session.ScalarValue(QStringLiteral("select pg_cancel_backend(:Pid)"),
                                  {DBParam(QStringLiteral("Pid"), pid)});
        } catch (const EQzError&) {
            // the session lost its connection: the work ends at its next row or statement
        }
    }
    // ... and the rows it already sent are not read: the driver would drain them all before
    // the work could see the cancel. The socket stays open until the clone is closed.
    std::lock_guard lock(s.HandleLock);
    if (s.Socket >= 0) {
        ::shutdown(s.Socket, SHUT_RDWR);
    }
}

bool TQueryRunner::Running() const {
    return m_running;
}

bool TQueryRunner::Cancelled() const {
    return m_state->Cancelled;
}

qint64 TQueryRunner::RowsRead() const {
    return m_state->Rows;
}

qint64 TQueryRunner::ElapsedMs() const {
    // 0 before the first Run, when the clock was never started.
    return m_state->Clock.isValid() ? m_state->Clock.elapsed() : 0;
}

void TQueryRunner::CheckCancelled() {
    // Off a worker t_state is null, so nothing is thrown.
    if (t_state && t_state->Cancelled) {
        throw EAbort();
    }
}

bool TQueryRunner::OnWorker() {
    return t_state != nullptr;
}

TDatabase* RunnerSession(TDatabase* asked) {
    if (!t_clone) {
        return asked;
    }
    // A null request stands for the process-wide Database. Example: on a worker made for session
    // S, RunnerSession(&S) gives the clone, and so does RunnerSession(nullptr) when Database is S.
    // Any other request comes back as given, null included.
    TDatabase* d = asked ? asked : Database;
    return d == t_state->Origin ? t_clone : asked;
}

void RunnerRowRead() {
    if (t_state) {
        const qint64 n = ++t_state->Rows;
        // Cancel is checked on every 256th row (n = 256, 512, ...), so most rows cost only the
        // increment.
        if ((n & 255) == 0 && t_state->Cancelled) {
            throw EAbort();
        }
    }
}
