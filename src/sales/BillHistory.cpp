#include "sales/BillHistory.h"

#include "data/SqlDialect.h"
#include "data/SqliteRows.h"
#include "sales/BillChanges.h"
#include "sales/BillEditors.h"
#include "sales/BillRecycle.h"

#include <QJsonDocument>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

bool THistoryWriter::Enabled = true;

namespace {

// keys, makers and stamps are no changes of the contents
bool Ignored(const QString& lowerName) {
    static const QSet<QString> names{QStringLiteral("id"),       QStringLiteral("code"),
                                     QStringLiteral("billman"),  QStringLiteral("billtime"),
                                     QStringLiteral("checkman"), QStringLiteral("checktime"),
                                     QStringLiteral("mastid"),   QStringLiteral("dlid"),
                                     QStringLiteral("checker"),  QStringLiteral("revision")};
    return names.contains(lowerName);
}

bool IsNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

double Rounded(double d) {
    return std::round(d * 1e6) / 1e6;
}

bool IsDate(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate;
}

QJsonValue DateValue(const QDateTime& dt) {
    if (!dt.isValid()) {
        return QJsonValue(QJsonValue::Null);
    }
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A value as the history keeps it, taking its type from like (the value written), since the
// file engine answers numbers and dates of stored rows in several forms.
QJsonValue Norm(const QVariant& v, const QVariant& like) {
    if (!v.isValid() || v.isNull()) {
        return QJsonValue(QJsonValue::Null);
    }
    const QVariant& t = like.isValid() && !like.isNull() ? like : v;
    if (IsDate(t)) {
        return DateValue(TDatabase::ParseDateTime(v));
    }
    if (IsNumber(t)) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) {
            // money and quantities: no binary tails in the text
            return Rounded(d);
        }
    }
    // an empty text is stored as nothing by one engine and as '' by the other
    const QString text = v.toString();
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

bool Same(const QJsonValue& a, const QJsonValue& b) {
    if (a.isDouble() && b.isDouble()) {
        return std::abs(a.toDouble() - b.toDouble()) < 1e-7;
    }
    // an empty text and nothing are the same to the user
    const auto blank = [](const QJsonValue& v) {
        return v.isNull() || (v.isString() && v.toString().isEmpty());
    };
    if (blank(a) && blank(b)) {
        return true;
    }
    return a == b;
}

// The columns [from, to) of the current row.
QVariantList ValuesOf(const QSqlQuery& q, int from, int to) {
    QVariantList values;
    values.reserve(to - from);
    for (int i = from; i < to; ++i) {
        values << q.value(i);
    }
    return values;
}

QVariantList ValuesOf(const TSqliteRows& r) {
    const int count = r.ColumnCount();
    QVariantList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        switch (r.Type(i)) {
        case SQLITE_INTEGER:
            values << QVariant(r.Int(i));
            break;
        case SQLITE_FLOAT:
            values << QVariant(r.Float(i));
            break;
        case SQLITE_NULL:
            values << QVariant();
            break;
        default:
            values << QVariant(r.Text(i));
            break;
        }
    }
    return values;
}

QStringList NamesOf(const QSqlRecord& rec, int from, int to) {
    QStringList names;
    for (int i = from; i < to; ++i) {
        names << rec.fieldName(i);
    }
    return names;
}

// The value as a number without the general conversion for the types stored and written
// most; false for anything that is no number.
bool NumberOf(const QVariant& v, double& d) {
    switch (v.metaType().id()) {
    case QMetaType::Double:
        d = *static_cast<const double*>(v.constData());
        return true;
    case QMetaType::LongLong:
        d = double(*static_cast<const qlonglong*>(v.constData()));
        return true;
    case QMetaType::Int:
        d = *static_cast<const int*>(v.constData());
        return true;
    default: {
        bool ok = false;
        d = v.toDouble(&ok);
        return ok;
    }
    }
}

// Whether a stored value and the value written are the same to the user. Most values of a
// save are unchanged numbers and texts, answered here without the history's forms.
bool Unchanged(const QVariant& was, const QVariant& now) {
    const bool wasNull = was.isNull();
    const bool nowNull = now.isNull();
    // nothing stored and nothing written, or an empty text: the optional columns of a line
    const auto blank = [](const QVariant& v, bool isNull) {
        return isNull || (v.metaType().id() == QMetaType::QString &&
                          static_cast<const QString*>(v.constData())->isEmpty());
    };
    if (blank(was, wasNull) && blank(now, nowNull)) {
        return true;
    }
    if (!wasNull && !nowNull) {
        double a = 0;
        double b = 0;
        if (IsNumber(now)) {
            if (NumberOf(was, a) && NumberOf(now, b)) {
                return std::abs(Rounded(a) - Rounded(b)) < 1e-7;
            }
        } else if (now.metaType().id() == QMetaType::QString &&
                   was.metaType().id() == QMetaType::QString && was == now) {
            return true;
        }
    }
    return Same(Norm(was, now), Norm(now, now));
}

QJsonArray Pair(const QJsonValue& a, const QJsonValue& b) {
    return QJsonArray{a, b};
}

QString NowSql(TEngine engine) {
    return engine == TEngine::Postgres ? QStringLiteral("localtimestamp(0)")
                                       : QStringLiteral("datetime('now','localtime')");
}

} // namespace

const QList<THistoryKind>& THistoryWriter::Kinds() {
    static const QString wareJoin = QStringLiteral(" left join ware w on w.Id=d.WareId");
    static const QList<THistoryKind> kinds{
        {0, QStringLiteral("orderfrm"), QStringLiteral("orderfrmdl"), QStringLiteral("w.Code"),
         wareJoin},
        {1, QStringLiteral("sale"), QStringLiteral("saledl"), QStringLiteral("w.Code"), wareJoin},
        {2, QStringLiteral("receipt"), QStringLiteral("receiptdl"), QStringLiteral("d.SaleCode"),
         QString()},
        {3, QStringLiteral("shouldin"), QString(), QString(), QString()},
        {5, QStringLiteral("quotationfrm"), QStringLiteral("quotationfrmdl"),
         QStringLiteral("w.Code"), wareJoin},
        {6, QStringLiteral("slinvfrm"), QStringLiteral("slinvfrmdl"), QStringLiteral("w.Code"),
         QStringLiteral(" left join saledl sd on sd.dlId=d.SaledlId left join ware w on "
                        "w.Id=sd.WareId")},
        {7, QStringLiteral("outlay"), QString(), QString(), QString()}};
    return kinds;
}

const THistoryKind* THistoryWriter::KindOf(const QString& master) {
    for (const THistoryKind& k : Kinds()) {
        if (k.Master == master) {
            return &k;
        }
    }
    return nullptr;
}

const THistoryKind* THistoryWriter::KindOf(int kind) {
    for (const THistoryKind& k : Kinds()) {
        if (k.Kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

void THistoryWriter::Write(TDatabase& db, const THistoryKind& kind, int billId,
                           const QString& action, const QString& loginId, const QString& changes) {
    if (!Enabled) {
        return;
    }
    if (action == HistoryAction::Delete && changes.isEmpty()) {
        const QString deleted = DeletedBillJson(db, kind.Kind, billId);
        if (!deleted.isEmpty()) {
            Write(db, kind, billId, action, loginId, deleted);
            return;
        }
    }
    const QString workstation = TBillEditors::ThisWorkstation();
    const QString into = QStringLiteral("insert into billhist(Kind, BillId, BillCode, Action, "
                                        "LoginId, Workstation, At, Changes) select ");
    if (db.Engine() == TEngine::Sqlite) {
        // runs with every save: kept prepared
        TSqliteRows insert(
            db,
            into + QStringLiteral(":Kind, Id, Code, :Action, :LoginId, :Workstation, %1, "
                                  ":Changes from %2 where Id=:Id")
                       .arg(NowSql(db.Engine()), kind.Master),
            {DBParam(QStringLiteral("Kind"), kind.Kind), DBParam(QStringLiteral("Action"), action),
             DBParam(QStringLiteral("LoginId"), loginId),
             DBParam(QStringLiteral("Workstation"), workstation),
             DBParam(QStringLiteral("Changes"), changes.isEmpty() ? QVariant() : changes),
             DBParam(QStringLiteral("Id"), billId)},
            true);
        insert.Run();
        TBillChanges::NoteOwnRow(db, kind.Kind, billId);
        return;
    }
    // literal values: a statement without parameters goes to the server in one round trip
    // (a prepared one costs the server engine three); the row's notification goes with it
    db.Execute(into +
               QStringLiteral("%1, Id, Code, %2, %3, %4, %5, %6 from %7 where Id=%8")
                   .arg(QString::number(kind.Kind), TSqlDialect::Quote(action),
                        TSqlDialect::Quote(loginId), TSqlDialect::Quote(workstation),
                        NowSql(db.Engine()),
                        changes.isEmpty() ? QStringLiteral("null") : TSqlDialect::Quote(changes),
                        kind.Master, QString::number(billId)) +
               TBillChanges::NotifyClause());
}

THistoryRecorder::THistoryRecorder(TDatabase& db, const QString& master)
    : m_db(db), m_kind(THistoryWriter::Enabled ? THistoryWriter::KindOf(master) : nullptr) {}

const THistoryRecorder::TColumns& THistoryRecorder::TColumns::Of(const TSqliteRows& r,
                                                                 const QString& sql) {
    // the columns of a kept statement as last seen; looked at again only when they change
    // (a table widened by an upgrade)
    struct TSeen {
        QList<QByteArray> Raw;
        TColumns Columns;
    };
    thread_local QHash<QString, TSeen> seen;
    TSeen& s = seen[sql];
    bool same = s.Raw.size() == r.ColumnCount();
    for (int i = 0; same && i < r.ColumnCount(); ++i) {
        same = s.Raw[i] == r.ColumnNameUtf8(i);
    }
    if (!same) {
        s.Raw.clear();
        for (int i = 0; i < r.ColumnCount(); ++i) {
            s.Raw << QByteArray(r.ColumnNameUtf8(i));
        }
        s.Columns.Take(r.ColumnNames());
    }
    return s.Columns;
}

void THistoryRecorder::TColumns::Take(const QStringList& names) {
    Names.clear();
    Index.clear();
    for (const QString& n : names) {
        const QString name = n.toLower();
        Index.insert(name, int(Names.size()));
        Names << name;
    }
}

const QList<int>& THistoryRecorder::TParamColumns::Of(const TColumns& columns,
                                                      const TDBParams& params) {
    // the same stored columns are mostly the very same list (kept with the statement)
    bool same = Params.size() == params.size() && Stored == columns.Names;
    for (qsizetype i = 0; same && i < params.size(); ++i) {
        // the names are literals of the program: mostly the very same text
        same = params[i].Name.constData() == Params[i].constData() || params[i].Name == Params[i];
    }
    if (!same) {
        Params.clear();
        Stored = columns.Names;
        Columns.clear();
        for (const TDBParameter& p : params) {
            const QString key = p.Name.toLower();
            Params << p.Name;
            Columns << (Ignored(key) ? -1 : int(columns.Index.value(key, -1)));
        }
    }
    return Columns;
}

THistoryRecorder::TParamColumns& THistoryRecorder::TParamColumns::Kept(int kind, bool lines) {
    thread_local QHash<int, TParamColumns> heads;
    thread_local QHash<int, TParamColumns> details;
    return (lines ? details : heads)[kind];
}

void THistoryRecorder::ReadOld(int billId) {
    if (!m_kind) {
        return;
    }
    if (m_db.Engine() == TEngine::Sqlite) {
        ReadOldFromFile({DBParam(QStringLiteral("Id"), billId)});
    } else {
        ReadOldFromServer(QString::number(billId));
    }
}

void THistoryRecorder::ReadOldFromServer(const QString& key) {
    // The head locked until this transaction ends, so that nobody changes head or lines
    // before the save writes them (a save locks the head first). Head and lines each alone and
    // without joins, which the server plans at a fraction of a joined read; the lines' labels
    // only for the removed ones (BeforeRemoval). The key as a literal, so that each statement
    // is one round trip (a prepared one costs three).
    QSqlQuery h = m_db.Query(
        QStringLiteral("select * from %1 where Id=%2 for update").arg(m_kind->Master, key));
    if (h.next()) {
        const QSqlRecord rec = h.record();
        const int count = rec.count();
        m_headColumns.Take(NamesOf(rec, 0, count));
        m_oldHead = ValuesOf(h, 0, count);
    }
    if (m_kind->Detail.isEmpty()) {
        return;
    }
    // kept whole: a written line converts only its own values (Line)
    m_storedLines = m_db.SeekableQuery(
        QStringLiteral("select * from %1 where MastId=%2").arg(m_kind->Detail, key));
    const QSqlRecord rec = m_storedLines->record();
    m_lineColumns.Take(NamesOf(rec, 0, rec.count()));
    const int dlId = m_lineColumns.Index.value(QStringLiteral("dlid"));
    for (int row = 0; m_storedLines->next(); ++row) {
        const int id = m_storedLines->value(dlId).toInt();
        m_storedRow.insert(id, row);
        m_oldOrder << id;
    }
    std::sort(m_oldOrder.begin(), m_oldOrder.end());
}

void THistoryRecorder::BeforeRemoval(const QList<int>& keep) {
    if (m_oldOrder.isEmpty()) {
        return;
    }
    const QSet<int> kept(keep.cbegin(), keep.cend());
    QStringList doomed;
    for (int id : std::as_const(m_oldOrder)) {
        if (!kept.contains(id)) {
            doomed << QString::number(id);
        }
    }
    if (doomed.isEmpty()) {
        return;
    }
    QSqlQuery q = m_db.Query(QStringLiteral("select d.dlId, %1 from %2 d%3 where d.dlId in (%4)")
                                 .arg(m_kind->LineLabel, m_kind->Detail, m_kind->LineJoin,
                                      doomed.join(QLatin1Char(','))));
    while (q.next()) {
        m_oldLabels.insert(q.value(0).toInt(), q.value(1).toString());
    }
}

void THistoryRecorder::ReadOldFromFile(const TDBParams& id) {
    // run on every save: kept prepared, read without the driver's per-value copies, the head
    // apart from the lines (a local file costs no round trips)
    {
        const QString sql = QStringLiteral("select * from %1 where Id=:Id").arg(m_kind->Master);
        TSqliteRows head(m_db, sql, id, true);
        if (head.Next()) {
            m_headColumns = TColumns::Of(head, sql);
            m_oldHead = ValuesOf(head);
        }
    }
    if (m_kind->Detail.isEmpty()) {
        return;
    }
    // without the lines' labels: only removed lines need them (BeforeRemoval)
    const QString sql =
        QStringLiteral("select * from %1 where MastId=:Id order by dlId").arg(m_kind->Detail);
    TSqliteRows lines(m_db, sql, id, true);
    while (lines.Next()) {
        // after the first step: a statement kept over a change of its table is prepared again
        // by it, with the columns of now
        if (m_lineColumns.Names.isEmpty()) {
            m_lineColumns = TColumns::Of(lines, sql);
        }
        TakeLine(ValuesOf(lines));
    }
}

void THistoryRecorder::TakeLine(QVariantList values) {
    const int id = values.value(m_lineColumns.Index.value(QStringLiteral("dlid"), -1)).toInt();
    m_oldLines.insert(id, std::move(values));
    m_oldOrder << id;
}

void THistoryRecorder::Head(const TDBParams& values) {
    if (m_kind) {
        m_newHead = values;
    }
}

void THistoryRecorder::Line(int dlId, const QString& label, const TDBParams& values) {
    if (!m_kind) {
        return;
    }
    m_newLines.append({dlId, values});
    m_newLabels.insert(dlId, label);
    const auto row = m_storedRow.constFind(dlId);
    if (row != m_storedRow.constEnd() && m_storedLines->seek(*row)) {
        // only the written columns: the driver converts a value when it is asked for
        QVariantList was(m_lineColumns.Names.size());
        for (int c : TParamColumns::Kept(m_kind->Kind, true).Of(m_lineColumns, values)) {
            if (c >= 0) {
                was[c] = m_storedLines->value(c);
            }
        }
        m_oldLines.insert(dlId, std::move(was));
    }
}

QJsonObject THistoryRecorder::Changes(bool isNew) const {
    QJsonObject out;
    if (isNew) {
        if (!m_kind->Detail.isEmpty()) {
            out.insert(QStringLiteral("lines"), int(m_newLines.size()));
        }
        return out;
    }
    TParamColumns& headMap = TParamColumns::Kept(m_kind->Kind, false);
    QJsonObject head;
    if (!m_oldHead.isEmpty()) {
        const QList<int>& columns = headMap.Of(m_headColumns, m_newHead);
        for (qsizetype i = 0; i < m_newHead.size(); ++i) {
            const TDBParameter& p = m_newHead[i];
            const int c = columns[i];
            if (c >= 0 && !Unchanged(m_oldHead[c], p.Value)) {
                head.insert(p.Name, Pair(Norm(m_oldHead[c], p.Value), Norm(p.Value, p.Value)));
            }
        }
    }
    if (!head.isEmpty()) {
        out.insert(QStringLiteral("head"), head);
    }
    TParamColumns& lineMap = TParamColumns::Kept(m_kind->Kind, true);
    QHash<QString, bool> ignored;
    QJsonArray added;
    QJsonArray changed;
    QSet<int> kept;
    for (const auto& [id, values] : m_newLines) {
        const auto old = m_oldLines.constFind(id);
        QJsonObject v;
        if (old == m_oldLines.constEnd()) {
            for (const TDBParameter& p : values) {
                auto skip = ignored.constFind(p.Name);
                if (skip == ignored.constEnd()) {
                    skip = ignored.insert(p.Name, Ignored(p.Name.toLower()));
                }
                const QJsonValue now = Norm(p.Value, p.Value);
                if (*skip || Same(now, QJsonValue(QJsonValue::Null))) {
                    continue;
                }
                v.insert(p.Name, now);
            }
            added.append(QJsonObject{{QStringLiteral("l"), m_newLabels.value(id)},
                                     {QStringLiteral("v"), v}});
            continue;
        }
        kept.insert(id);
        const QList<int>& columns = lineMap.Of(m_lineColumns, values);
        for (qsizetype i = 0; i < values.size(); ++i) {
            const TDBParameter& p = values[i];
            const int c = columns[i];
            if (c >= 0 && !Unchanged(old->at(c), p.Value)) {
                v.insert(p.Name, Pair(Norm(old->at(c), p.Value), Norm(p.Value, p.Value)));
            }
        }
        if (!v.isEmpty()) {
            changed.append(QJsonObject{{QStringLiteral("l"), m_newLabels.value(id)},
                                       {QStringLiteral("v"), v}});
        }
    }
    QJsonArray removed;
    for (int id : m_oldOrder) {
        if (!kept.contains(id)) {
            removed.append(QJsonObject{{QStringLiteral("l"), m_oldLabels.value(id)}});
        }
    }
    if (!added.isEmpty()) {
        out.insert(QStringLiteral("added"), added);
    }
    if (!removed.isEmpty()) {
        out.insert(QStringLiteral("removed"), removed);
    }
    if (!changed.isEmpty()) {
        out.insert(QStringLiteral("changed"), changed);
    }
    return out;
}

void THistoryRecorder::Finish(int billId, bool isNew, const QString& loginId) {
    if (!m_kind) {
        return;
    }
    const QJsonObject changes = Changes(isNew);
    THistoryWriter::Write(
        m_db, *m_kind, billId, isNew ? HistoryAction::New : HistoryAction::Save, loginId,
        changes.isEmpty()
            ? QString()
            : QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact)));
}
