#include "data/RecordSet.h"

#include "shell/Common.h"
#include "shell/Errors.h"

#include <QSqlField>
#include <QSqlRecord>

TRecordSet* RecordSet = nullptr;

namespace {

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
    TDatabase* db = m_db ? m_db : Database;
    if (!db) {
        throw EQzError(QStringLiteral("数据库尚未连接."));
    }
    return *db;
}

int TRecordSet::OpenOrThrow(const QString& sql, const TDBParams& params) {
    Close();
    m_sql = sql;
    m_params = params;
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
    QVector<int> columnOf(FieldCount(), -1);
    for (int f = 0; f < FieldCount(); ++f) {
        if (Fields(f)->Calculated()) {
            continue;
        }
        const QString name = Fields(f)->FieldName();
        for (int c = 0; c < rec.count(); ++c) {
            if (rec.fieldName(c).compare(name, Qt::CaseInsensitive) == 0) {
                columnOf[f] = c;
                break;
            }
        }
        if (columnOf[f] < 0) {
            throw EDatabaseError(QStringLiteral("查询结果中没有字段 %1.").arg(name), sql);
        }
    }
    QVector<QVector<QVariant>> rows;
    const int n = FieldCount();
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int f = 0; f < n; ++f) {
            if (columnOf[f] >= 0) {
                row[f] = Fields(f)->Coerce(q.value(columnOf[f]));
            }
        }
        rows.append(std::move(row));
    }
    if (q.lastError().isValid()) {
        throw EDatabaseError(q.lastError().text(), sql);
    }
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

int TRecordSet::Open(const QString& sql, const TDBParams& params) {
    try {
        return OpenOrThrow(sql, params);
    } catch (const EQzError& e) {
        Close();
        const EDatabaseError* dbe = dynamic_cast<const EDatabaseError*>(&e);
        const QString reason = dbe ? dbe->DriverText() : e.Message();
        ShowInfo(QStringLiteral("SQL语句错误,原文如下:\r\n") + sql +
                 QStringLiteral("\r\n\r\n错误提示:\r\n") + reason);
        throw EAbort();
    }
}

void TRecordSet::Refresh() {
    if (!Active()) {
        return;
    }
    const int recNo = RecNo();
    DisableControls();
    try {
        Open(m_sql, m_params);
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

void ShowIntegrityError(const QString& message) {
    ShowInfo(
        QStringLiteral("为了数据的完整性,现在不能删除该记录.\r\n"
                       "因为至少有一个表已经关联到该记录,除非先删除关联表中的记录.\r\n"
                       "如果是清除演示数据,请选择菜单里相应的功能来操作. 以下是原文描述:\r\n\r\n") +
        message);
}
