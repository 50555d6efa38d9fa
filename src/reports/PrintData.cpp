/*
 * Reads a stored document back into the data sets its print dialog expects, given the document's
 * group and id. Load clears what an earlier call left, then, per group, fills a head set by a
 * database search and, for groups with lines, a line set from the bill that the matching bill
 * class loads. The head goes first and the lines second, so DataSets hands them out in the order
 * d0, d1. The document number comes from the loaded bill for groups 1, 48 and 55, and from the
 * head set's Code field for the others.
 */
#include "reports/PrintData.h"

#include "core/Errors.h"
#include "data/ClientDataSet.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "finance/OutlaySet.h"
#include "finance/ReceiptBill.h"
#include "finance/ReceiptSet.h"
#include "finance/ShldinSet.h"
#include "finance/SlInvBill.h"
#include "finance/SlInvSet.h"
#include "sales/OrderBill.h"
#include "sales/OrderSet.h"
#include "sales/QuotBill.h"
#include "sales/QuotSet.h"
#include "sales/SaleBill.h"
#include "sales/SaleSet.h"
#include "sales/SaledlSet.h"

TDocumentPrintData::TDocumentPrintData(TDatabase* db) : m_db(db) {}

TDocumentPrintData::~TDocumentPrintData() = default;

// The session comes through SessionOf, so every set this object creates uses the same database.
TDatabase& TDocumentPrintData::Db() const {
    return SessionOf(m_db);
}

// These are the same groups that Load has a case for; a group added here without a case in Load is
// reported as a document group but never loads.
QList<int> TDocumentPrintData::DocumentGroups() {
    return {1, 48, 55, 5, 6, 59, 66};
}

bool TDocumentPrintData::IsDocumentGroup(int groupId) {
    return DocumentGroups().contains(groupId);
}

// The pointers stay owned by m_sets: they are valid until the next Load or until this object is
// destroyed.
QList<TDataSet*> TDocumentPrintData::DataSets() const {
    QList<TDataSet*> out;
    for (const auto& s : m_sets) {
        out << s.get();
    }
    return out;
}

bool TDocumentPrintData::Load(int groupId, int id) {
    // Clearing first means a failed Load leaves no data sets and an empty code, never those of the
    // previous document.
    m_sets.clear();
    m_code.clear();
    TDatabase& db = Db();
    switch (groupId) {
    case 1: {
        auto head = std::make_unique<TSaleSet>(&db);
        RSale bill;
        // Both the head search and the bill load must succeed; the head set that was created is
        // dropped if either fails.
        if (!head->SearchById(id) || !TSaleBill(&db).LoadBill(id, bill)) {
            return false;
        }
        auto lines = std::make_unique<TSaledlSet>();
        lines->SetAsDatas(bill.Lines);
        // These three groups take the code from the bill and return here, before the Code lookup
        // at the end of the method.
        m_code = bill.Code;
        m_sets.push_back(std::move(head));
        m_sets.push_back(std::move(lines));
        return true;
    }
    case 48: {
        auto head = std::make_unique<TOrderSet>(&db);
        ROrder bill;
        if (!head->SearchById(id) || !TOrderBill(&db).LoadBill(id, bill)) {
            return false;
        }
        auto lines = std::make_unique<TOrderdlSet>();
        lines->SetAsDatas(bill.Lines);
        m_code = bill.Code;
        m_sets.push_back(std::move(head));
        m_sets.push_back(std::move(lines));
        return true;
    }
    case 55: {
        auto head = std::make_unique<TQuotSet>(&db);
        RQuot bill;
        if (!head->SearchById(id) || !TQuotBill(&db).LoadBill(id, bill)) {
            return false;
        }
        auto lines = std::make_unique<TQuotdlSet>();
        lines->SetAsDatas(bill.Lines);
        m_code = bill.Code;
        m_sets.push_back(std::move(head));
        m_sets.push_back(std::move(lines));
        return true;
    }
    case 5: {
        auto head = std::make_unique<TReceiptSet>(&db);
        RReceipt bill;
        head->Where->BillIdFld->SetValue(id);
        // Exactly one matching row is required, so both no row and several rows fail.
        if (head->Search() != 1 || !TReceiptBill(&db).LoadBill(id, bill)) {
            return false;
        }
        auto lines = std::make_unique<TReceiptdlSet>();
        lines->SetAsDatas(bill.Lines);
        m_sets.push_back(std::move(head));
        m_sets.push_back(std::move(lines));
        break;
    }
    case 6: {
        auto head = std::make_unique<TShldinSet>(&db);
        head->Where->BillIdFld->SetValue(id);
        if (head->Search() != 1) {
            return false;
        }
        // This group, like group 59, has no lines, so DataSets returns only d0.
        m_sets.push_back(std::move(head));
        break;
    }
    case 59: {
        auto head = std::make_unique<TOutlaySet>(&db);
        head->Where->BillIdFld->SetValue(id);
        if (head->Search() != 1) {
            return false;
        }
        m_sets.push_back(std::move(head));
        break;
    }
    case 66: {
        auto head = std::make_unique<TSlInvSet>(&db);
        TSlInvWhere where;
        where.BillIdFld->SetValue(id);
        RSlInv bill;
        if (head->Search(where) != 1 || !TSlInvBill(&db).LoadBill(id, bill)) {
            return false;
        }
        auto lines = std::make_unique<TSlInvdlSet>();
        lines->SetAsDatas(bill.Lines);
        m_sets.push_back(std::move(head));
        m_sets.push_back(std::move(lines));
        break;
    }
    default:
        return false;
    }
    // Only groups 5, 6, 59 and 66 get here, so the front set is their head. Its first row is the
    // one the search found; when the set has no Code field, m_code stays empty.
    TDataSet* head = m_sets.front().get();
    if (TField* code = head->FindField(QStringLiteral("Code"))) {
        m_code = head->ValueAt(0, code->Index()).toString();
    }
    return true;
}
