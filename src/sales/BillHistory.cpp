#include "sales/BillHistory.h"

#include "data/SqlDialect.h"

#include <QJsonDocument>
#include <QSet>
#include <QSqlRecord>
#include <QSysInfo>
#include <cmath>

bool THistoryWriter::Enabled = true;

namespace {

// keys, makers and stamps are no changes of the contents
bool Ignored(const QString& lowerName) {
    static const QSet<QString> names{QStringLiteral("id"),        QStringLiteral("code"),
                                     QStringLiteral("billman"),   QStringLiteral("billtime"),
                                     QStringLiteral("checkman"),  QStringLiteral("checktime"),
                                     QStringLiteral("mastid"),    QStringLiteral("dlid"),
                                     QStringLiteral("histlabel"), QStringLiteral("checker")};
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
            const double r = std::round(d * 1e6) / 1e6;
            return r;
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

// The lower-case column names of a result, read once per statement.
QStringList NamesOf(const QSqlQuery& q) {
    QStringList names;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i).toLower();
    }
    return names;
}

// The columns [from, to) of the current row by name.
QVariantMap RowOf(const QSqlQuery& q, const QStringList& names, int from, int to) {
    QVariantMap m;
    for (int i = from; i < to; ++i) {
        m.insert(names[i], q.value(i));
    }
    return m;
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
    // literal values: a statement without parameters goes to the server in one round trip
    // (a prepared one costs the server engine three)
    db.Execute(QStringLiteral("insert into billhist(Kind, BillId, BillCode, Action, LoginId, "
                              "Workstation, At, Changes) select %1, Id, Code, %2, %3, %4, %5, %6 "
                              "from %7 where Id=%8")
                   .arg(QString::number(kind.Kind), TSqlDialect::Quote(action),
                        TSqlDialect::Quote(loginId),
                        TSqlDialect::Quote(QSysInfo::machineHostName()), NowSql(db.Engine()),
                        changes.isEmpty() ? QStringLiteral("null") : TSqlDialect::Quote(changes),
                        kind.Master, QString::number(billId)));
}

THistoryRecorder::THistoryRecorder(TDatabase& db, const QString& master)
    : m_db(db), m_kind(THistoryWriter::Enabled ? THistoryWriter::KindOf(master) : nullptr) {}

void THistoryRecorder::ReadOld(int billId) {
    if (!m_kind) {
        return;
    }
    const bool pg = m_db.Engine() == TEngine::Postgres;
    if (m_kind->Detail.isEmpty()) {
        QSqlQuery h = m_db.Query(QStringLiteral("select * from %1 where Id=%2%3")
                                     .arg(m_kind->Master, QString::number(billId),
                                          pg ? QStringLiteral(" for update") : QString()));
        if (h.next()) {
            const QStringList names = NamesOf(h);
            m_oldHead = RowOf(h, names, 0, int(names.size()));
        }
        return;
    }
    // head and lines in one statement (the head repeated on each line), split at HistSplit;
    // on the server engine the head stays as read until this transaction ends
    QSqlQuery q = m_db.Query(
        QStringLiteral("select m.*, 0 as HistSplit, d.*, %1 as HistLabel from %2 m left join %3 "
                       "d on d.MastId=m.Id%4 where m.Id=%5 order by d.dlId%6")
            .arg(m_kind->LineLabel, m_kind->Master, m_kind->Detail, m_kind->LineJoin,
                 QString::number(billId), pg ? QStringLiteral(" for update of m") : QString()));
    const QStringList names = NamesOf(q);
    const int count = int(names.size());
    const int split = int(names.indexOf(QStringLiteral("histsplit")));
    while (q.next()) {
        if (m_oldHead.isEmpty()) {
            m_oldHead = RowOf(q, names, 0, split);
        }
        if (q.isNull(split + 1)) {
            continue; // a bill without lines
        }
        QVariantMap row = RowOf(q, names, split + 1, count);
        const int id = row.value(QStringLiteral("dlid")).toInt();
        m_oldLabels.insert(id, row.value(QStringLiteral("histlabel")).toString());
        m_oldLines.insert(id, std::move(row));
        m_oldOrder << id;
    }
}

void THistoryRecorder::Head(const TDBParams& values) {
    if (m_kind) {
        m_newHead = values;
    }
}

void THistoryRecorder::Line(int dlId, const QString& label, const TDBParams& values) {
    if (m_kind) {
        m_newLines.append({dlId, values});
        m_newLabels.insert(dlId, label);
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
    QJsonObject head;
    for (const TDBParameter& p : m_newHead) {
        const QString key = p.Name.toLower();
        if (Ignored(key) || !m_oldHead.contains(key)) {
            continue;
        }
        const QJsonValue now = Norm(p.Value, p.Value);
        const QJsonValue was = Norm(m_oldHead.value(key), p.Value);
        if (!Same(was, now)) {
            head.insert(p.Name, Pair(was, now));
        }
    }
    if (!head.isEmpty()) {
        out.insert(QStringLiteral("head"), head);
    }
    QJsonArray added;
    QJsonArray changed;
    QSet<int> kept;
    for (const auto& [id, values] : m_newLines) {
        const auto old = m_oldLines.constFind(id);
        QJsonObject v;
        if (old == m_oldLines.constEnd()) {
            for (const TDBParameter& p : values) {
                const QString key = p.Name.toLower();
                const QJsonValue now = Norm(p.Value, p.Value);
                if (Ignored(key) || Same(now, QJsonValue(QJsonValue::Null))) {
                    continue;
                }
                v.insert(p.Name, now);
            }
            added.append(QJsonObject{{QStringLiteral("l"), m_newLabels.value(id)},
                                     {QStringLiteral("v"), v}});
            continue;
        }
        kept.insert(id);
        for (const TDBParameter& p : values) {
            const QString key = p.Name.toLower();
            if (Ignored(key) || !old->contains(key)) {
                continue;
            }
            const QJsonValue now = Norm(p.Value, p.Value);
            const QJsonValue was = Norm(old->value(key), p.Value);
            if (!Same(was, now)) {
                v.insert(p.Name, Pair(was, now));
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
