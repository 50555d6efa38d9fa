/*
 * Loads query results into a TRecordSet's in-memory rows, either whole or in parts of a fixed
 * size, and turns database errors into shown messages. ReadRows chooses between a direct SQLite
 * reader and the Qt SQL driver. The SQLite reader is used when fields are declared and the session
 * has an SQLite handle; the driver otherwise, and it also builds fields from the result when none
 * are declared. Both readers map fields to result columns by name through ColumnsOfFields. Db
 * resolves the session on each call through SessionOf, so work on a query runner's thread reads
 * from the runner's clone.
 */
#include "data/RecordSet.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "data/DropLater.h"
#include "data/QueryRunner.h"
#include "data/ServerRows.h"
#include "data/SqliteRows.h"

#include <QSqlField>
#include <QSqlRecord>
#include <cmath>
#include <sqlite3.h>

TRecordSet* RecordSet = nullptr;

// The common cases directly, anything unusual through the field's own conversion (with its
// error messages).
QVariant SqliteFieldValue(const TField* field, const TSqliteRows& rows, int column) {
    // A fast path picks the value by field kind and storage class; when the two do not match, the
    // value goes through the field's Coerce. For example, an Integer field holding TEXT "12"
    // reaches Coerce(QVariant("12")).
    const int type = rows.Type(column);
    // SQL NULL becomes an invalid QVariant for every kind, without Coerce.
    if (type == SQLITE_NULL) {
        return QVariant();
    }
    switch (field->Kind()) {
    case TFieldKind::Integer:
        if (type == SQLITE_INTEGER) {
            return QVariant(int(rows.Int(column)));
        }
        break;
    case TFieldKind::Float:
    case TFieldKind::Currency:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            return QVariant(rows.Float(column));
        }
        break;
    case TFieldKind::String:
    case TFieldKind::WideString:
    case TFieldKind::Memo:
        if (type == SQLITE_TEXT) {
            return QVariant(rows.Text(column));
        }
        break;
    case TFieldKind::Boolean:
        if (type == SQLITE_INTEGER) {
            return QVariant(rows.Int(column) != 0);
        }
        break;
    default:
        break;
    }
    switch (type) {
    case SQLITE_INTEGER:
        return field->Coerce(QVariant(rows.Int(column)));
    case SQLITE_FLOAT:
        return field->Coerce(QVariant(rows.Float(column)));
    case SQLITE_BLOB:
        return field->Coerce(QVariant(rows.Bytes(column)));
    // SQLITE_TEXT, and any other storage class, is handed over as text.
    default:
        return field->Coerce(QVariant(rows.Text(column)));
    }
}

namespace {

// Maps the driver's column type to a field kind for auto-built fields; any type not listed,
// QString and QTime included, becomes WideString.
TFieldKind KindOf(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TFieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldKind::Float;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return TFieldKind::DateTime;
    case QMetaType::Bool:
        return TFieldKind::Boolean;
    case QMetaType::QByteArray:
        return TFieldKind::Blob;
    default:
        return TFieldKind::WideString;
    }
}

} // namespace

TRecordSet::TRecordSet(TDatabase* db, QObject* parent) : TDataSet(parent), m_db(db) {}

TDatabase& TRecordSet::Db() const {
    return SessionOf(m_db);
}

QVector<QVector<QVariant>> TRecordSet::ReadRows(const QString& sql, const TDBParams& params) {
    const TReadingRows reading;
    // The file reader needs declared fields, because it reads into existing fields; auto fields
    // are rebuilt by the driver path on every read.
    return !m_autoFields && FieldCount() > 0 && TSqliteRows::HandleOf(Db())
               ? ReadFromFile(sql, params)
               : ReadFromDriver(sql, params);
}

// Example: with 100 rows per part and from 200, the statement gets "limit 101 offset 200". If 101
// rows come back, m_more is set, the extra row is dropped, and m_rowsRead becomes 300. The stored
// statement must be one that a trailing limit and offset can follow.
QVector<QVector<QVariant>> TRecordSet::ReadPart(int from) {
    // one row beyond the part tells whether another part follows
    QVector<QVector<QVariant>> rows = ReadRows(
        m_sql + QStringLiteral(" limit %1 offset %2").arg(m_partRows + 1).arg(from), m_params);
    m_more = rows.size() > m_partRows;
    if (m_more) {
        rows.removeLast();
    }
    m_rowsRead = from + int(rows.size());
    return rows;
}

int TRecordSet::OpenInParts(const QString& sql, const TDBParams& params, int partRows) {
    try {
        Close();
        m_sql = sql;
        m_params = params;
        // A part size of 0 or below still reads one row per part.
        m_partRows = qMax(1, partRows);
        return Load(ReadPart(0));
    } catch (const EQzError& e) {
        Close();
        // AbortWithSqlError always throws, so nothing is returned on this path.
        AbortWithSqlError(sql, e);
    }
}

void TRecordSet::ReadMore() {
    // Only in Browse state, so rows are not appended while a row is being edited or inserted.
    if (!m_more || !Active() || State() != TDataSetState::Browse) {
        return;
    }
    try {
        // by the rows the statement gave so far: rows added or removed here do not count
        AppendRows(ReadPart(m_rowsRead));
    } catch (const EAbort&) {
        // A cancel just stops further parts, without a message.
        m_more = false;
    } catch (const EQzError& e) {
        m_more = false;
        try {
            AbortWithSqlError(m_sql, e); // tells a wrong statement itself
        } catch (const EDatabaseUnavailable& lost) {
            // A lost connection is shown rather than raised, since ReadMore returns no error.
            ShowInfo(lost.Message());
        } catch (const EAbort&) {
        }
    }
}

void TRecordSet::ReadRest() {
    if (!m_more || !Active()) {
        return;
    }
    const TBookmark at = GetBookmark();
    const quint64 generation = RowsGeneration();
    // the rows read before keep their places: the current one stays current, and a grid's
    // selection stays on its rows (the views hear of it once the generation is kept)
    DisableControls();
    try {
        // Open goes through OpenOrThrow, which clears m_partRows and m_more, so a later Refresh
        // reads the whole result again.
        Open(m_sql, m_params);
        if (Active()) {
            KeepRowsGeneration(generation);
        }
        if (at != kNoBookmark && BookmarkValid(at)) {
            GotoBookmark(at);
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

int TRecordSet::OpenOrThrow(const QString& sql, const TDBParams& params) {
    Close();
    m_sql = sql;
    m_params = params;
    // Zero part rows marks a whole open; Refresh relies on this to choose between Open and
    // OpenInParts.
    m_partRows = 0;
    m_more = false;
    return Load(ReadRows(sql, params));
}

// Controls are disabled around the load and enabled again on every path, error included.
int TRecordSet::Load(QVector<QVector<QVariant>>&& rows) {
    DisableControls();
    try {
        SetRows(std::move(rows));
        AfterOpen();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    return RecordCount();
}

// Each non-calculated field takes the first column whose name matches case-insensitively;
// calculated fields keep -1 and are left empty by both readers. Example: fields Id and Name with
// columns NAME and ID give [1, 0]. A field with no column throws, naming the field.
QVector<int> TRecordSet::ColumnsOfFields(const QStringList& columns, const QString& sql) const {
    QVector<int> columnOf(FieldCount(), -1);
    for (int f = 0; f < FieldCount(); ++f) {
        if (Fields(f)->Calculated()) {
            continue;
        }
        const QString name = Fields(f)->FieldName();
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].compare(name, Qt::CaseInsensitive) == 0) {
                columnOf[f] = c;
                break;
            }
        }
        if (columnOf[f] < 0) {
            throw EDatabaseError(QStringLiteral("查询结果中没有字段 %1.").arg(name), sql);
        }
    }
    return columnOf;
}

QVector<QVector<QVariant>> TRecordSet::ReadFromDriver(const QString& sql, const TDBParams& params) {
    QSqlQuery q = Db().Query(sql, params);
    const QSqlRecord rec = q.record();
    if (m_autoFields || FieldCount() == 0) {
        // a set without declared fields takes one field per result column
        m_autoFields = true;
        ClearFields();
        for (int i = 0; i < rec.count(); ++i) {
            AddField(KindOf(rec.field(i).metaType()), rec.fieldName(i), -1, true, QString());
        }
    }
    QStringList columns;
    for (int c = 0; c < rec.count(); ++c) {
        columns << rec.fieldName(c);
    }
    const QVector<int> columnOf = ColumnsOfFields(columns, sql);
    QVector<QVector<QVariant>> rows;
    const int n = FieldCount();
    // the server engine's values are read from its result where the field's kind allows (the
    // driver's variants cost more than the reading itself); the lines of a bill repeat its head,
    // a year of lines its clients and goods: a text the same as the row before shares its value
    QVector<TRepeatedValue> repeated(n);
    try {
        while (q.next()) {
            RunnerRowRead();
            QVector<QVariant> row(n);
            const TServerRow server(q);
            for (int f = 0; f < n; ++f) {
                const int c = columnOf[f];
                if (c >= 0) {
                    row[f] = server.Read(Fields(f), c, repeated[f],
                                         [&] { return Fields(f)->Coerce(q.value(c)); });
                }
            }
            rows.append(std::move(row));
        }
    } catch (...) {
        // a cancelled read ends at once
        DropRowsLater(std::move(rows));
        throw;
    }
    // An error the driver met while stepping ends next() like the end of the rows; it is caught
    // only here.
    if (q.lastError().isValid()) {
        throw EDatabaseError(q.lastError().text(), sql);
    }
    return rows;
}

QVector<QVector<QVariant>> TRecordSet::ReadFromFile(const QString& sql, const TDBParams& params) {
    // m_keepStatement is passed on to the SQLite reader.
    TSqliteRows q(Db(), sql, params, m_keepStatement);
    const QVector<int> columnOf = ColumnsOfFields(q.ColumnNames(), sql);
    QVector<QVector<QVariant>> rows;
    const int n = FieldCount();
    try {
        while (q.Next()) {
            QVector<QVariant> row(n);
            for (int f = 0; f < n; ++f) {
                if (columnOf[f] >= 0) {
                    row[f] = SqliteFieldValue(Fields(f), q, columnOf[f]);
                }
            }
            rows.append(std::move(row));
        }
    } catch (...) {
        // a cancelled read ends at once
        DropRowsLater(std::move(rows));
        throw;
    }
    return rows;
}

int TRecordSet::Open(const QString& sql, const TDBParams& params) {
    try {
        return OpenOrThrow(sql, params);
    } catch (const EQzError& e) {
        Close();
        // Any EQzError ends in AbortWithSqlError, which throws; the set is closed first.
        AbortWithSqlError(sql, e);
    }
}

void AbortWithSqlError(const QString& sql, const EQzError& error) {
    // A lost connection is raised again as EDatabaseUnavailable without a message; every other
    // error shows the statement with the driver's text and then throws EAbort.
    if (dynamic_cast<const EDatabaseUnavailable*>(&error)) {
        throw EDatabaseUnavailable(error.Message()); // told as it is, not as a wrong statement
    }
    const EDatabaseError* dbe = dynamic_cast<const EDatabaseError*>(&error);
    ShowInfo(QStringLiteral("SQL语句错误,原文如下:\r\n") + sql +
             QStringLiteral("\r\n\r\n错误提示:\r\n") + (dbe ? dbe->DriverText() : error.Message()));
    throw EAbort();
}

void TRecordSet::Refresh() {
    if (!Active()) {
        return;
    }
    // The record number is restored, clamped to the new count: 50 with 30 rows now gives 30. In
    // parts mode only the first part is read again, so the clamp applies to that part.
    const int recNo = RecNo();
    DisableControls();
    try {
        if (m_partRows > 0) {
            OpenInParts(m_sql, m_params, m_partRows);
        } else {
            Open(m_sql, m_params);
        }
        if (recNo > 0 && !IsEmpty()) {
            SetRecNo(qMin(recNo, RecordCount()));
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

void TRecordSet::DeleteCurrent() {
    if (Active() && !IsEmpty()) {
        Delete();
    }
}

void TRecordSet::DeleteAll() {
    if (!Active()) {
        return;
    }
    DisableControls();
    try {
        // from the end, so that no row has to move up
        while (RecordCount() > 0) {
            const int before = RecordCount();
            Last();
            DeleteCurrent();
            if (RecordCount() >= before) {
                break; // a subclass refused the delete
            }
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// The driver's message follows a fixed explanation, so the user sees both.
void ShowIntegrityError(const QString& message) {
    ShowInfo(
        QStringLiteral("为了数据的完整性,现在不能删除该记录.\r\n"
                       "因为至少有一个表已经关联到该记录,除非先删除关联表中的记录.\r\n"
                       "如果是清除演示数据,请选择菜单里相应的功能来操作. 以下是原文描述:\r\n\r\n") +
        message);
}
