#pragma once
#include "data/Database.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class TSqliteRows;

// The change history of the bills (table billhist): one row per save, delete, check and
// uncheck, written by the bill objects inside the transaction of the change itself, so that a
// refused or failed change leaves no row.

// Bill kinds as the bill windows are opened by: 0 order, 1 delivery, 2 receipt, 3 other
// receivable, 5 quotation, 6 sales invoice, 7 outlay.
struct THistoryKind {
    int Kind;
    QString Master;
    QString Detail;    // empty: a bill without lines
    QString LineLabel; // select expression over d (the line) that names a line for people
    QString LineJoin;  // the joins that expression needs
};

// The history actions as stored.
namespace HistoryAction {
inline const QString New = QStringLiteral("new");
inline const QString Save = QStringLiteral("save");
inline const QString Delete = QStringLiteral("delete");
inline const QString Check = QStringLiteral("check");
inline const QString Uncheck = QStringLiteral("uncheck");
inline const QString Restore = QStringLiteral("restore");
} // namespace HistoryAction

class THistoryWriter {
public:
    // Off only in the saving benchmark, which measures a save with and without history.
    static bool Enabled;

    // The kind of a master table; nullptr for a table without history.
    static const THistoryKind* KindOf(const QString& master);
    static const THistoryKind* KindOf(int kind);
    static const QList<THistoryKind>& Kinds();

    // Inside the caller's transaction: one row for the stored bill (its number is read from
    // the master row by the same statement), at the server's time and this workstation. A
    // delete without changes keeps the bill itself (DeletedBillJson) for the recycle bin.
    static void Write(TDatabase& db, const THistoryKind& kind, int billId, const QString& action,
                      const QString& loginId, const QString& changes = QString());
};

// Collects what a save changes. Before the master row is written, ReadOld takes the stored
// head (locking it) and lines; the save then reports the values it writes, and Finish writes
// the history row with the differences.
class THistoryRecorder {
public:
    THistoryRecorder(TDatabase& db, const QString& master);

    bool Active() const { return m_kind != nullptr; }
    void ReadOld(int billId);
    void Head(const TDBParams& values);
    void Line(int dlId, const QString& label, const TDBParams& values);
    // Before the stored lines that are not among keep are removed: their labels, while they
    // are there to be named.
    void BeforeRemoval(const QList<int>& keep);
    void Finish(int billId, bool isNew, const QString& loginId);

    // The changes a save makes as compact JSON: "head" {field: [old, new]}, "added"
    // [{"l": label, "v": {field: value}}], "removed" [{"l": label}], "changed"
    // [{"l": label, "v": {field: [old, new]}}]; a new bill gives {"lines": n}.
    QJsonObject Changes(bool isNew) const;

private:
    // The stored columns of one side (head or lines): lower-case names and where each is.
    struct TColumns {
        QStringList Names;
        QHash<QString, int> Index;
        void Take(const QStringList& names);
        static const TColumns& Of(const TSqliteRows& rows, const QString& sql);
    };
    // Where each written parameter is among the stored columns, -1 for ignored or unknown
    // names. Every line, and every save of a kind, writes the same names in the same order
    // among the same columns: they are looked up once.
    struct TParamColumns {
        QStringList Params;
        QStringList Stored; // the stored columns they were looked up among
        QList<int> Columns;
        const QList<int>& Of(const TColumns& columns, const TDBParams& params);
        // The places of a kind's head or line parameters, kept from save to save.
        static TParamColumns& Kept(int kind, bool lines);
    };
    void ReadOldFromFile(const TDBParams& id);
    void ReadOldFromServer(const QString& key);
    void TakeLine(QVariantList values);

    TDatabase& m_db;
    const THistoryKind* m_kind;
    TColumns m_headColumns;
    TColumns m_lineColumns;
    // the server engine's stored lines, each converted when the save writes it
    std::optional<QSqlQuery> m_storedLines;
    QHash<int, int> m_storedRow; // by dlId
    QVariantList m_oldHead;
    QHash<int, QVariantList> m_oldLines; // by dlId
    QHash<int, QString> m_oldLabels;     // by dlId
    QList<int> m_oldOrder;               // dlIds as stored
    TDBParams m_newHead;
    QList<std::pair<int, TDBParams>> m_newLines;
    QHash<int, QString> m_newLabels;
};

// The label of a line for the history: the goods code, or the delivery number of a receipt
// line.
template <class L> QString HistoryLineLabel(const L& line) {
    if constexpr (requires { line.WareCode; }) {
        return line.WareCode;
    } else if constexpr (requires { line.SaleCode; }) {
        return line.SaleCode;
    } else {
        return QString();
    }
}
