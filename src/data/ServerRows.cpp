/*
 * Reads values of the current row straight from the PostgreSQL driver's libpq result, skipping the
 * driver's per-value variants. ResultOf pulls the PGresult out of the Qt result handle, and
 * TServerRow pins the row index. Value converts the raw text only when the column's type oid
 * matches the field's kind, and declines anything else. TRepeatedValue remembers one column's
 * previous text and value so that Read can reuse the value when the text repeats.
 */
#include "data/ServerRows.h"

#include <QSqlResult>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>

namespace {

// Type oids of the server engine's result columns
enum : Oid {
    kBoolOid = 16,
    kInt8Oid = 20,
    kInt2Oid = 21,
    kInt4Oid = 23,
    kTextOid = 25,
    kFloat4Oid = 700,
    kFloat8Oid = 701,
    kBpcharOid = 1042,
    kVarcharOid = 1043,
    kNumericOid = 1700
};

// The current row's result of the server engine's driver (one row a result when forward-only).
const PGresult* ResultOf(const QSqlQuery& q) {
    // The handle is recognised by its type name in either spelling. Any other handle (another
    // engine, or no result) gives nullptr, and the row is then not Valid().
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() ||
        (qstrcmp(v.typeName(), "pg_result*") != 0 && qstrcmp(v.typeName(), "PGresult*") != 0)) {
        return nullptr;
    }
    return *static_cast<const PGresult* const*>(v.constData());
}

} // namespace

TServerRow::TServerRow(const QSqlQuery& query)
    : m_result(ResultOf(query)), m_row(query.isForwardOnly() ? 0 : query.at()) {}

bool TServerRow::IsNull(int column) const {
    return PQgetisnull(m_result, m_row, column) != 0;
}

QByteArrayView TServerRow::Text(int column) const {
    return QByteArrayView(PQgetvalue(m_result, m_row, column),
                          PQgetlength(m_result, m_row, column));
}

bool TServerRow::Value(const TField* field, int column, QVariant& value) const {
    if (IsNull(column)) {
        value = QVariant();
        return true;
    }
    const PGresult* r = m_result;
    const char* text = PQgetvalue(r, m_row, column);
    const int length = PQgetlength(r, m_row, column);
    const Oid type = PQftype(r, column);
    const bool whole = type == kInt2Oid || type == kInt4Oid || type == kInt8Oid;
    switch (field->Kind()) {
    case TFieldKind::Integer: {
        long long i = 0;
        // The whole text must parse and fit in int. For example, an int8 value "3000000000"
        // exceeds INT_MAX and returns false, which sends it through the driver. A numeric column
        // is declined here because whole is false.
        const auto [end, ec] = std::from_chars(text, text + length, i);
        if (!whole || ec != std::errc() || end != text + length || i < INT_MIN || i > INT_MAX) {
            return false;
        }
        value = QVariant(int(i));
        return true;
    }
    case TFieldKind::Float:
    case TFieldKind::Currency: {
        // Integer columns are accepted for Float and Currency fields and read as doubles.
        if (!whole && type != kFloat4Oid && type != kFloat8Oid && type != kNumericOid) {
            return false;
        }
        double d = 0;
        const auto [end, ec] = std::from_chars(text, text + length, d);
        // Texts such as "NaN" or "Infinity" may parse, but they are not finite and are left to the
        // driver.
        if (ec != std::errc() || end != text + length || !std::isfinite(d)) {
            return false;
        }
        value = QVariant(d);
        return true;
    }
    case TFieldKind::String:
    case TFieldKind::WideString:
    case TFieldKind::Memo:
        if (type != kTextOid && type != kVarcharOid && type != kBpcharOid) {
            return false;
        }
        value = QVariant(QString::fromUtf8(text, length));
        return true;
    case TFieldKind::Boolean:
        if (type != kBoolOid) {
            return false;
        }
        // The server's text form of a boolean is "t" or "f".
        value = QVariant(text[0] == 't');
        return true;
    default:
        return false;
    }
}

bool TRepeatedValue::Same(QByteArrayView text, QVariant& value) const {
    // Before the first Keep nothing matches. Texts of different length are rejected before the
    // bytes are compared.
    if (!m_kept || m_text.size() != text.size() ||
        std::memcmp(m_text.constData(), text.data(), size_t(text.size())) != 0) {
        return false;
    }
    value = m_value;
    return true;
}

void TRepeatedValue::Keep(QByteArrayView text, const QVariant& value) {
    // The bytes are copied because the view points into the driver's result, which the next row
    // replaces.
    m_text.resize(text.size());
    std::memcpy(m_text.data(), text.data(), size_t(text.size()));
    m_value = value;
    m_kept = true;
}
