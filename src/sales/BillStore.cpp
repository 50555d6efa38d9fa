/*
 * Converts nullable record values to and from statement values and reads shared record parts by
 * column name. TLineStatement runs one bill-line statement many times: on the file engine it
 * prepares once and binds each line, and on the Postgres engine it queues lines and writes them as
 * one multi-row insert at Flush. TBillStore runs the statements that every bill kind shares: keys
 * and number for a new head, the guarded insert and update of the head, removal of dropped lines,
 * delete and check with their history rows, and browsing by Id. Inside a save's transaction,
 * NewMaster comes before InsertMaster, and each series of Queue calls ends with one Flush.
 */
#include "sales/BillStore.h"

#include "admin/Operator.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "data/BillNumber.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <utility>

// An empty optional becomes a null QVariant typed as int, so the driver binds a typed Null and not
// 0.
QVariant ParamOf(const NInt& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

// An empty optional becomes a null typed as double, for the same reason as the int overload.
QVariant ParamOf(const NFloat& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

// An invalid date-time is bound as a string-typed null, so an unset stamp is stored as Null.
QVariant ParamOf(const QDateTime& value) {
    return value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QString>());
}

// Null or invalid gives nullopt. Integer text converts directly. Other text goes through double
// and is rounded to the nearest integer, so "2.6" fails toInt, reads as 2.6 and gives 3. Text that
// is not a number gives nullopt rather than 0.
NInt NIntOf(const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    const int i = value.toInt(&ok);
    if (ok) {
        return i;
    }
    const double d = value.toDouble(&ok);
    return ok ? NInt(int(std::llround(d))) : std::nullopt;
}

// Null, invalid or unparsable values give nullopt, so a reader can tell them apart from a stored
// 0.
NFloat NFloatOf(const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? NFloat(d) : std::nullopt;
}

QDateTime DateTimeOf(const QVariant& value) {
    return TDatabase::ParseDateTime(value);
}

// An invalid date-time gives an empty string, so a message never shows a malformed date.
QString LongDateText(const QDateTime& value) {
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// The milliseconds are dropped, so the record in memory holds the same value a stored and reloaded
// bill would show.
QDateTime NowToTheSecond() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(),
                     QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

// Names are lower-cased once here, so each look-up costs one hash probe whatever the case the
// engine answers with.
TColumns::TColumns(const QSqlQuery& query) {
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i) {
        m_index.insert(rec.fieldName(i).toLower(), i);
    }
}

// A missing column throws and names it, instead of returning an index that would make value()
// silently answer an invalid QVariant.
int TColumns::operator[](const char* name) const {
    const auto it = m_index.constFind(QString::fromLatin1(name).toLower());
    if (it == m_index.constEnd()) {
        throw EQzError(QStringLiteral("查询结果中没有字段 %1.").arg(QLatin1String(name)));
    }
    return *it;
}

void ReadBillStamp(const QSqlQuery& q, const TColumns& c, RBillStamp& b) {
    b.Billman = q.value(c["Billman"]).toString();
    b.Checkman = q.value(c["Checkman"]).toString();
    b.BillTime = DateTimeOf(q.value(c["BillTime"]));
    b.CheckTime = DateTimeOf(q.value(c["CheckTime"]));
    b.Note = q.value(c["Note"]).toString();
    b.Revision = q.value(c["Revision"]).toInt();
}

void ReadWareText(const QSqlQuery& q, const TColumns& c, RWareText& w) {
    // Member pointers pair each text field with its column, so one loop fills all six.
    static const std::pair<QString RWareText::*, const char*> texts[] = {
        {&RWareText::WareCode, "WareCode"},       {&RWareText::WareName, "WareName"},
        {&RWareText::WarePartNo, "WarePartNo"},   {&RWareText::WareBrand, "WareBrand"},
        {&RWareText::WarePackage, "WarePackage"}, {&RWareText::WareUnit, "WareUnit"}};
    w.WareId = q.value(c["WareId"]).toInt();
    for (const auto& [member, column] : texts) {
        w.*member = q.value(c[column]).toString();
    }
}

void ReadWareSpec(const QSqlQuery& q, const TColumns& c, RWareSpec& w) {
    w.WareColor = q.value(c["WareColor"]).toString();
    w.WareSize = q.value(c["WareSize"]).toString();
    w.WareProp = q.value(c["WareProp"]).toString();
}

// Nothing is prepared here; Exec prepares on its first call.
TLineStatement::TLineStatement(TDatabase& db, QString sql) : m_db(db), m_sql(std::move(sql)) {}

void TLineStatement::Raise(const QSqlError& e) {
    // through the session: a lost connection or a full disk is told in the program's words
    m_db.Fail(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode(), m_sql);
}

// Returns the affected row count. The Postgres engine runs each call as its own statement; the
// file engine reuses one prepared query.
int TLineStatement::Exec(const TDBParams& params) {
    if (m_db.Engine() == TEngine::Postgres) {
        // the values written in: one round trip a line, no statement kept on the server
        return m_db.ExecSQL(m_sql, params);
    }
    // The query is prepared once, forward-only; a failed preparation resets it so that a later
    // call prepares again, and Raise never returns.
    if (!m_query) {
        m_query.emplace(m_db.Handle());
        m_query->setForwardOnly(true);
        if (!m_query->prepare(m_db.Rewrite(m_sql))) {
            const QSqlError e = m_query->lastError();
            m_query.reset();
            Raise(e);
        }
    }
    // Each parameter is bound by name with a leading colon, converted by the session's bind rules.
    for (const TDBParameter& p : params) {
        m_query->bindValue(QLatin1Char(':') + p.Name, TDatabase::ToBindValue(p.Value));
    }
    if (!m_query->exec()) {
        // no query left on a connection the session may drop
        const QSqlError e = m_query->lastError();
        m_query.reset();
        Raise(e);
    }
    return m_query->numRowsAffected();
}

// Every call counts as queued. Postgres only stores the values, while the file engine writes the
// line now and adds its affected rows, so Flush can compare the two counters.
void TLineStatement::Queue(const TDBParams& params) {
    ++m_queued;
    if (m_db.Engine() == TEngine::Postgres) {
        m_rows << params;
    } else {
        m_written += Exec(params);
    }
}

// Answers whether rows written equals rows queued, then zeroes both counters so the next batch
// starts fresh. For example, five queued lines and a multi-row insert reporting five give true;
// four would give false.
bool TLineStatement::Flush() {
    if (!m_rows.isEmpty()) {
        const QString text = RowsText();
        // RowsText found no plain VALUES tuple, so each queued line runs through Exec.
        if (text.isEmpty()) {
            // not a plain insert of values: line by line
            for (const TDBParams& row : std::as_const(m_rows)) {
                m_written += Exec(row);
            }
        } else {
            // A plain, unprepared statement carrying every queued row.
            QSqlQuery q(m_db.Handle());
            if (!q.exec(text)) {
                // The queued rows are dropped before raising, so a later Flush does not send them
                // again.
                m_rows.clear();
                const QSqlError e = q.lastError();
                // The failed query is released before Raise, so no query stays on a connection the
                // session may drop.
                q = QSqlQuery();
                Raise(e);
            }
            m_written += q.numRowsAffected();
        }
        m_rows.clear();
    }
    const bool all = m_written == m_queued;
    m_queued = 0;
    m_written = 0;
    return all;
}

// "insert into t(a, b) values(:A, :B)" with the queued lines' values written in, as the
// session writes bound values (strings escaped by the server's own rules; a name a line does
// not have is NULL, as in a line's own statement); empty when the statement is not of that
// shape.
QString TLineStatement::RowsText() const {
    // The statement after the session's rewrite, the same text Exec would prepare.
    const QString sql = m_db.Rewrite(m_sql);
    static const QRegularExpression valuesAt(QStringLiteral("\\bvalues\\s*\\("),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = valuesAt.match(sql);
    // Only a statement ending in the VALUES tuple qualifies; anything after the closing
    // parenthesis means line-by-line execution.
    if (!m.hasMatch() || !sql.trimmed().endsWith(QLatin1Char(')'))) {
        return QString();
    }
    // capturedEnd lies just past the matched "(", so open is that parenthesis's index.
    const int open = int(m.capturedEnd()) - 1;
    // The tuple runs from that "(" to the last ")", for example "(:A, :B)".
    const QString tuple = sql.mid(open, sql.lastIndexOf(QLatin1Char(')')) - open + 1);
    // A tuple holding a quote is left to line-by-line execution, so values are written only into
    // bare placeholders.
    if (tuple.contains(QLatin1Char('\'')) || tuple.contains(QLatin1Char('"'))) {
        return QString();
    }
    // each line's tuple with its values written in, as the session writes any statement's
    QString out = sql.left(open);
    // The reserve assumes about 160 characters of written values per row beyond the tuple text.
    out.reserve(open + int(m_rows.size()) * (tuple.size() + 160));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        if (r > 0) {
            out += QLatin1String(", ");
        }
        // Rows are joined with ", ", giving for example "insert into t(a, b) values(1, 'x'), (2,
        // 'y')".
        out += m_db.WithValues(tuple, m_rows[r], {});
    }
    return out;
}

TBillStore::TBillStore(TBillKind kind, TDatabase* db, const TOperator* op)
    : m_kind(std::move(kind)), m_db(db), m_op(op) {}

// A null m_db resolves to the process-wide session through SessionOf.
TDatabase& TBillStore::Db() const {
    return SessionOf(m_db);
}

// Falls back to the logged-in global operator, and throws when there is none instead of returning
// a dangling reference.
const TOperator& TBillStore::Op() const {
    const TOperator* op = m_op ? m_op : Operator;
    if (!op) {
        throw EQzError(QStringLiteral("操作员尚未登录."));
    }
    return *op;
}

// Fills all four outputs: code through NextKeysAndBillCode, id and firstLineKey from the two keys
// in the order the tables were listed, and billTime from the clock.
void TBillStore::NewMaster(int& id, QString& code, QDateTime& billTime, int& firstLineKey) const {
    // the head's and the lines' keys and the bill number in one statement, both tables locked
    // in that order
    const QList<int> keys = NextKeysAndBillCode(
        Db(), {{m_kind.Master, QStringLiteral("Id")}, {m_kind.Detail, QStringLiteral("dlId")}},
        m_kind.Prefix, code);
    id = keys[0];
    firstLineKey = keys[1];
    // keep the record equal to what was stored
    billTime = NowToTheSecond();
}

// A single queued row through TLineStatement, so on Postgres the head also goes as one written-out
// statement; Flush is false unless exactly one row was inserted.
bool TBillStore::InsertMaster(const QString& sql, const TDBParams& params, QString& message) const {
    // as the lines are written: one round trip on the server engine, where a bound statement
    // is prepared, run and dropped in three
    TLineStatement insert(Db(), sql);
    insert.Queue(params);
    if (!insert.Flush()) {
        message = QStringLiteral("主表insert未返回正确标识,原因未知.");
        return false;
    }
    return true;
}

// Succeeds only when the guarded update changes exactly one row; otherwise it reads the row back
// to tell the user why.
bool TBillStore::UpdateMaster(const QString& sql, TDBParams params, int id, int revision,
                              QString& message) const {
    const QString me = Op().LoginId;
    bool bound = false;
    // Any Billman the caller passed is replaced by the operator, and one is appended when absent,
    // so the statement always binds the current login.
    for (TDBParameter& p : params) {
        if (p.Name == QLatin1String("Billman")) {
            p.Value = me;
            bound = true;
        }
    }
    if (!bound) {
        params << DBParam(QStringLiteral("Billman"), me);
    }
    params << TBillGuard::RevisionParam(revision);
    if (Db().ExecSQL(TBillGuard::RevisedUpdate(sql), params) == 1) {
        return true;
    }
    // Checks run in order: row gone, then checked, then revision differs, then another maker; a
    // null Revision counts as 0, matching the loaded default.
    QSqlQuery q = Db().Query(
        QStringLiteral("select CheckTime, Checkman, Billman, coalesce(Revision,0) from %1 "
                       "where Id=:Id")
            .arg(m_kind.Master),
        {DBParam(QStringLiteral("Id"), id)});
    if (!q.next()) {
        message = QStringLiteral("单据已经被删除.");
    } else if (!q.value(0).isNull()) {
        message = QStringLiteral("单据已经被用户%1在%2时审核.")
                      .arg(q.value(1).toString(), LongDateText(DateTimeOf(q.value(0))));
    } else if (q.value(3).toInt() != revision) {
        message = TBillGuard(Db(), m_kind.Master).StaleText(id);
    } else if (q.value(2).toString() != me) {
        message =
            QStringLiteral("操作员%1不是单据的编制人%2,不允许修改.").arg(me, q.value(2).toString());
    } else {
        message = QStringLiteral("主表update未返回正确标识,未知原因.");
    }
    return false;
}

// Keys are written into the SQL as integers formatted here, not bound, because the list length
// varies.
void TBillStore::DeleteOtherLines(int mastId, const QList<int>& keep,
                                  THistoryRecorder* history) const {
    QStringList ids;
    for (int k : keep) {
        ids << QString::number(k);
    }
    // An empty IN list is not valid SQL, so two negative numbers fill it and every line of the
    // bill whose key is neither is deleted.
    if (ids.isEmpty()) {
        ids << QStringLiteral("-1") << QStringLiteral("-2");
    }
    const QString sql = QStringLiteral("delete from %1 where MastId=%2 and dlId not in (%3)")
                            .arg(m_kind.Detail)
                            .arg(mastId)
                            .arg(ids.join(QStringLiteral(", ")));
    // History reads the doomed lines before the delete, while they still exist.
    if (history) {
        history->BeforeRemoval(keep);
    }
    Db().Execute(sql);
}

int TBillStore::NextLineKey() const {
    return NextKey(Db(), m_kind.Detail, QStringLiteral("dlId"));
}

// Runs the prepared update for one line; any count other than one fails the save with the generic
// message.
bool TBillStore::WriteLine(TLineStatement& statement, const TDBParams& params,
                           QString& message) const {
    if (statement.Exec(params) != 1) {
        message = QStringLiteral("主表insert未返回正确标识,原因未知.");
        return false;
    }
    return true;
}

// Answers true only when the head was deleted and the transaction committed; on false the message
// says why.
bool TBillStore::Drop(int id, QString& message, bool makerFirst) const {
    message.clear();
    const QString me = Op().LoginId;
    try {
        TTransaction tr(Db());
        // The guard runs before anything is written; an EQzError from it or from any later step
        // becomes the message, and the uncommitted transaction takes back the history row.
        TBillGuard(Db(), m_kind.Master).StoredBill(id);
        // the history row first, while the bill is there to name it; a refused delete takes
        // it back with the transaction
        if (const THistoryKind* hk = THistoryWriter::KindOf(m_kind.Master)) {
            THistoryWriter::Write(Db(), *hk, id, HistoryAction::Delete, me);
        }
        // The guarded head first, then the lines: a save of the same bill locks the head
        // before its lines too, so the two never wait for each other crosswise. The guard names
        // the operator: only the maker deletes, and only while unchecked.
        const int n = Db().ExecSQL(
            QStringLiteral("delete from %1 where Id=:Id and Billman=:Billman and CheckTime is null")
                .arg(m_kind.Master),
            {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Billman"), me)});
        // Exactly one head row means the bill was the operator's and unchecked, so its lines go
        // and everything commits together.
        if (n == 1) {
            Db().Execute(QStringLiteral("delete from %1 where MastId=:Id").arg(m_kind.Detail),
                         {DBParam(QStringLiteral("Id"), id)});
            tr.Commit();
            return true;
        }
    } catch (const EQzError& e) {
        message = e.Message();
        return false;
    }
    // The delete matched nothing, so the row is read again outside the abandoned transaction to
    // name the reason.
    QSqlQuery q =
        Db().Query(QStringLiteral("select CheckTime, Billman, Checkman from %1 where Id=:Id")
                       .arg(m_kind.Master),
                   {DBParam(QStringLiteral("Id"), id)});
    if (!q.next()) {
        message = QStringLiteral("记录已经被其他用户删除.");
        return false;
    }
    const bool checked = !q.value(0).isNull();
    const bool otherMaker = q.value(1).toString() != me;
    // Another maker on an unchecked bill always names the maker. When the bill is both checked and
    // someone else's, makerFirst chooses which reason is shown: true names the maker, false the
    // check.
    if (otherMaker && (makerFirst || !checked)) {
        message =
            QStringLiteral("操作员%1不是单据的编制人%2,不允许删除.").arg(me, q.value(1).toString());
    } else if (checked) {
        message = QStringLiteral("单据已经被其他用户%1审核,不允许删除.").arg(q.value(2).toString());
    } else {
        message = QStringLiteral("未知原因.");
    }
    return false;
}

// A non-empty checkman means uncheck, an empty one means check. On success the three outputs are
// updated to the stored state; on any refusal they stay unchanged.
bool TBillStore::Check(int id, QString& checkman, QDateTime& checkTime, int& revision) const {
    const TOperator& op = Op();
    op.CheckRight(m_kind.CheckRight);
    const QString sql =
        QStringLiteral("update %1 set Checkman=:Checkman, CheckTime=:CheckTime, %2 where Id=:Id")
            .arg(m_kind.Master, TBillGuard::RevisionRaise());
    // the check and its history row together
    std::optional<TTransaction> tr;
    // Opens a transaction only when none is running, so inside a caller's transaction the caller
    // commits; the guard then checks the stored bill.
    const auto begin = [&] {
        if (!Db().InTransaction()) {
            tr.emplace(Db());
        }
        TBillGuard(Db(), m_kind.Master).StoredBill(id);
    };
    // The history row is written before this method's own transaction commits, so the check and
    // its record land together.
    const auto record = [&](const QString& action) {
        if (const THistoryKind* hk = THistoryWriter::KindOf(m_kind.Master)) {
            THistoryWriter::Write(Db(), *hk, id, action, op.LoginId);
        }
        if (tr) {
            tr->Commit();
        }
    };
    if (!checkman.isEmpty()) {
        if (checkman != op.LoginId) {
            ShowInfo(QStringLiteral("不能反审核该单据,因为您不是该单据的审核人."));
            return false;
        }
        begin();
        // only while the stored checker is still this operator (another window may have
        // unchecked and someone else checked it meanwhile)
        const int n = Db().ExecSQL(
            sql + QStringLiteral(" and Checkman=:Checker"),
            {DBParam(QStringLiteral("Checkman"), QVariant(QMetaType::fromType<QString>())),
             DBParam(QStringLiteral("CheckTime"), ParamOf(QDateTime())),
             DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Checker"), op.LoginId)});
        // No row matched, so another session changed the checker; the method returns false and the
        // own transaction is left uncommitted.
        if (n != 1) {
            return false;
        }
        record(HistoryAction::Uncheck);
        checkman.clear();
        checkTime = QDateTime();
        // This mirrors the revision raise the statement made, so a later save from this record
        // passes the revision guard.
        ++revision;
        return true;
    }
    begin();
    // The check stamp uses the server clock, not the workstation's.
    const QDateTime now = Db().ServerNow();
    // never overwrite the stamp of a check made meanwhile from another workstation
    const int n = Db().ExecSQL(sql + QStringLiteral(" and CheckTime is null"),
                               {DBParam(QStringLiteral("Checkman"), op.LoginId),
                                DBParam(QStringLiteral("CheckTime"), now),
                                DBParam(QStringLiteral("Id"), id)});
    if (n != 1) {
        return false;
    }
    record(HistoryAction::Check);
    checkman = op.LoginId;
    checkTime = now;
    ++revision;
    return true;
}

// With no smaller Id, max() gives Null, and toInt turns it into 0.
int TBillStore::PriorId(int id) const {
    return Db()
        .ScalarValue(QStringLiteral("select max(Id) from %1 where Id<:Id").arg(m_kind.Master),
                     {DBParam(QStringLiteral("Id"), id)})
        .toInt();
}

int TBillStore::NextId(int id) const {
    return Db()
        .ScalarValue(QStringLiteral("select min(Id) from %1 where Id>:Id").arg(m_kind.Master),
                     {DBParam(QStringLiteral("Id"), id)})
        .toInt();
}

// An empty table gives Null, so id becomes 0 and the answer is false.
bool TBillStore::LastId(int& id) const {
    id = Db().ScalarValue(QStringLiteral("select max(Id) from %1").arg(m_kind.Master)).toInt();
    return id >= 1;
}
