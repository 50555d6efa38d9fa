#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TDatabase;

// The data sets a document's window hands to its print dialog, read from the database: for
// the command line (batch printing, mail) and anything else that prints a stored document
// without its window. Groups: 1 delivery, 48 order, 55 quotation, 5 receipt, 6 other
// receivable, 59 expense, 66 sales invoice.
class TDocumentPrintData {
public:
    explicit TDocumentPrintData(TDatabase* db = nullptr);
    ~TDocumentPrintData();

    static bool IsDocumentGroup(int groupId);
    static QList<int> DocumentGroups();
    // False when there is no such document (or the group is no document group).
    bool Load(int groupId, int id);
    // "d0", "d1" in order.
    QList<TDataSet*> DataSets() const;
    // The document's number, for file names.
    const QString& Code() const { return m_code; }

private:
    TDatabase& Db() const;
    TDatabase* m_db;
    std::vector<std::unique_ptr<TDataSet>> m_sets;
    QString m_code;
};
