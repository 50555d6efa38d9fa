#pragma once
// Building blocks of the demonstration data generators (goods documents and money side).
#include "core/Errors.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "sales/SalesOptions.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>

namespace demo {

// A small generator of our own: the standard distributions differ between libraries, and the
// same seed must give the same database everywhere.
class TRandom {
public:
    explicit TRandom(quint64 seed)
        : m_state(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
    quint64 Next() {
        // splitmix64
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int Below(int n) { return n <= 0 ? 0 : int(Next() % quint64(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    bool Chance(double p) { return Unit() < p; }
    template <class T> const T& Pick(const QList<T>& list) { return list[Below(int(list.size()))]; }

private:
    quint64 m_state;
};

// Amounts as the program rounds them (half away from zero, also where binary holds a decimal
// half a little below it), so that the data holds what the windows would compute.
inline double Round2(double v) {
    return RoundMoney(v);
}

// SQL literals of the values the generator writes.
inline QString Lit(const QString& s) {
    return s.isNull() ? QStringLiteral("NULL") : TSqlDialect::Quote(s);
}
inline QString Lit(int v) {
    return QString::number(v);
}
inline QString Lit(double v) {
    return QString::number(v, 'g', 15);
}
inline QString Lit(const QDateTime& v) {
    return v.isValid() ? QLatin1Char('\'') + v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                             QLatin1Char('\'')
                       : QStringLiteral("NULL");
}
inline QString LitOpt(int v) {
    return v > 0 ? QString::number(v) : QStringLiteral("NULL");
}

// Multi-row INSERTs of literal rows, a few hundred rows per statement. The statements skip
// the session's per-statement rewrite cache (each is used once): only the column list needs
// the rewrite, and it is done once.
class TBulkInsert {
public:
    TBulkInsert(TDatabase& db, const QString& table, const QString& columns, int batch = 400)
        : m_db(db),
          m_head(db.Rewrite(QStringLiteral("insert into %1(%2) values ").arg(table, columns))),
          m_batch(batch) {}
    void Add(const QStringList& values) {
        if (m_pending > 0) {
            m_sql += QLatin1Char(',');
        }
        m_sql += QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
        ++m_rows;
        if (++m_pending >= m_batch) {
            Flush();
        }
    }
    void Flush() {
        if (m_pending == 0) {
            return;
        }
        QSqlQuery q(m_db.Handle());
        const QString sql = m_head + m_sql;
        if (!q.exec(sql)) {
            throw EDatabaseError(q.lastError().databaseText().trimmed(),
                                 m_head + QStringLiteral("..."));
        }
        m_sql.clear();
        m_pending = 0;
    }
    int Rows() const { return m_rows; }

private:
    TDatabase& m_db;
    QString m_head;
    QString m_sql;
    int m_batch;
    int m_pending = 0;
    int m_rows = 0;
};

// Bill numbers as they would have been given on the business date: prefix, yymm, serial.
class TNumbers {
public:
    explicit TNumbers(QString prefix) : m_prefix(std::move(prefix)) {}
    QString Next(const QDate& date) {
        const QString yymm = date.toString(QStringLiteral("yyMM"));
        const int serial = ++m_serials[date.year() * 100 + date.month()];
        if (serial > 9999) {
            throw EQzError(QStringLiteral("demo: more than 9999 bills in %1").arg(yymm));
        }
        return m_prefix + yymm + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
    }

private:
    QString m_prefix;
    QHash<int, int> m_serials;
};

inline QString Digits(TRandom& rnd, int n) {
    QString s;
    for (int i = 0; i < n; ++i) {
        s += QChar(u'0' + rnd.Below(10));
    }
    return s;
}

inline QDateTime WorkTime(TRandom& rnd, const QDate& date) {
    return QDateTime(date, QTime(rnd.Between(8, 18), rnd.Below(60), rnd.Below(60)));
}

// The checker's columns of a document: older documents are mostly checked, the day after they
// were made.
inline void AddCheck(TRandom& rnd, const QDate& date, const QDate& today, QStringList& values) {
    if (date.daysTo(today) > 10 && rnd.Chance(0.9)) {
        values << Lit(QStringLiteral("sa")) << Lit(WorkTime(rnd, date.addDays(1)));
    } else {
        values << QStringLiteral("NULL") << QStringLiteral("NULL");
    }
}

} // namespace demo
