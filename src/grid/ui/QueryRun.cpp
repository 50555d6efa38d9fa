/*
 * Drives a query runner from a window. Run resets the progress figures, marks the window busy and
 * starts a 100 ms timer whose ShowStatus paints the rows read, the elapsed time and the progress
 * bar. It then waits in the runner's Run until the work completes or is cancelled. The finish step
 * restores the window, writes the final status and calls the after handler, and it also does this
 * when the work throws. SetProgress and SetHint may be called from any thread, so the counts are
 * atomics and the hint is read and written under a mutex.
 */
#include "grid/ui/QueryRun.h"

#include "data/Database.h"
#include "data/QueryRunner.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

TQueryRun::TQueryRun(QWidget* window, QLabel* status, QLabel* time, QProgressBar* bar,
                     QPushButton* cancel, bool hideCancel)
    : QObject(window), m_window(window), m_statusLabel(status), m_timeLabel(time), m_bar(bar),
      m_cancel(cancel), m_hideCancel(hideCancel) {
    // At 100 ms the status line refreshes about ten times a second while the timer runs.
    m_status.setInterval(100);
    connect(&m_status, &QTimer::timeout, this, [this] { ShowStatus(); });
}

bool TQueryRun::Running() const {
    // No runner exists before the first Run, so Running is false until then.
    return m_runner && m_runner->Running();
}

void TQueryRun::Cancel() {
    if (Running()) {
        m_runner->Cancel();
        // The label changes at once, and ShowStatus keeps "正在取消..." for as long as the runner
        // reports that it was cancelled.
        m_statusLabel->setText(QStringLiteral("正在取消..."));
    }
}

qint64 TQueryRun::ElapsedMs() const {
    return m_runner ? m_runner->ElapsedMs() : 0;
}

bool TQueryRun::Run(const std::function<void()>& work,
                    const std::function<void(bool completed)>& after) {
    // A second Run while one is going is refused, not queued.
    if (Running()) {
        return false;
    }
    if (!m_runner) {
        // The runner is created once and reused by later runs; it is parented to this object, so
        // it is deleted with it.
        m_runner = new TQueryRunner(SessionOf(nullptr), this);
    }
    // Figures left over from a previous run would show a stale progress bar before the new query
    // reports.
    m_count = 0;
    m_position = 0;
    SetHint(QString());
    if (OnBusy) {
        OnBusy(true);
    }
    m_statusLabel->setText(QStringLiteral("正在查询..."));
    if (m_timeLabel) {
        m_timeLabel->clear();
    }
    if (m_hideCancel) {
        m_cancel->setVisible(true);
    }
    m_status.start();
    bool completed = false;
    // completed is captured by reference, so finish reports the value Run set. When the work
    // throws, completed is still false and the status reads "已取消".
    auto finish = [&] {
        m_status.stop();
        if (m_hideCancel) {
            m_cancel->setVisible(false);
        }
        if (m_bar) {
            m_bar->setValue(0);
            m_bar->setVisible(false);
        }
        if (OnBusy) {
            OnBusy(false);
        }
        m_statusLabel->setText(completed ? QStringLiteral("已读 %1 行").arg(m_runner->RowsRead())
                                         : QStringLiteral("已取消"));
        // For example, 1234 ms becomes "用时 1.23 秒". The running status uses one decimal; this
        // final text uses two.
        const QString time = QString::asprintf("用时 %.2f 秒", m_runner->ElapsedMs() / 1000.0);
        if (m_timeLabel) {
            m_timeLabel->setText(time);
        } else {
            // Without a time label, the time is appended to the status, e.g. "已读 50 行 用时 1.23 秒".
            m_statusLabel->setText(m_statusLabel->text() + QLatin1Char(' ') + time);
        }
        if (after) {
            after(completed);
        }
    };
    try {
        completed = m_runner->Run(work);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return completed;
}

void TQueryRun::SetProgress(int count, int position) {
    m_count = count;
    m_position = position;
    // The figures are stored before the check, so the last report still counts when the check ends
    // a cancelled query.
    TQueryRunner::CheckCancelled();
}

void TQueryRun::SetHint(const QString& hint) {
    QMutexLocker lock(&m_hintLock);
    m_hint = hint;
}

void TQueryRun::ShowStatus() {
    if (!Running()) {
        return;
    }
    QString hint;
    {
        QMutexLocker lock(&m_hintLock);
        hint = m_hint;
    }
    if (m_runner->Cancelled()) {
        hint = QStringLiteral("正在取消...");
    } else if (hint.isEmpty()) {
        hint = QStringLiteral("正在查询...");
    }
    const QString time = QString::asprintf("用时 %.1f 秒", m_runner->ElapsedMs() / 1000.0);
    QString text = QStringLiteral("%1 已读 %2 行").arg(hint).arg(m_runner->RowsRead());
    if (m_timeLabel) {
        m_timeLabel->setText(time);
    } else {
        text += QLatin1Char(' ') + time;
    }
    m_statusLabel->setText(text);
    // Each figure is read once, so the visibility test and the bar's values use the same numbers
    // even if a report arrives in between.
    const int count = m_count;
    const int position = m_position;
    if (m_bar) {
        // The bar shows only while a known total is not yet reached. With count 200 and position
        // 50 it shows 50 of 200; count 0 or position 200 hides it.
        m_bar->setVisible(count > 0 && count != position);
        // isVisibleTo checks against the window rather than the screen, so the bar is still
        // updated while the window itself is hidden.
        if (m_bar->isVisibleTo(m_window)) {
            m_bar->setMaximum(count);
            m_bar->setValue(position);
        }
    }
}
