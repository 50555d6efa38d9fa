#pragma once
#include "../master/MasterFixture.h"
#include "ModalScript.h"
#include "admin/Company.h"
#include "finance/SlInvBill.h"
#include "finance/ui/SlInvBillFrm.h"
#include "sales/SaleBill.h"

#include <QApplication>
#include <QPointer>

// A database with a little master data as the process-wide world of the invoice window:
//   goods 1 A-01 螺丝 and 2 B-02 螺母; clients 1 宁波东海电子 and 2 杭州西湖五金;
//   department 1 销售一部; employees 1 张三 and 2 李四; sale types 1 销售 and 2 退货 (the new
//   database's rows); operator sa. The invoice window is wired into TFactory.
class TInvoiceWinWorld : public TMasterWorld {
public:
    TInvoiceWinWorld() {
        if (!Ok()) {
            return;
        }
        Db().Execute(QStringLiteral(
            "insert into ware(Id,Code,Name,LookId,PartNo,Brand,Package,[Unit],SalePrice1) values "
            "(1,'A-01','螺丝','LS','M3','华星','袋','个',2.5),"
            "(2,'B-02','螺母','LM','M4','正泰','袋','个',3)"));
        Db().Execute(QStringLiteral("insert into client(Id,Name) values "
                                    "(1,'宁波东海电子'),(2,'杭州西湖五金')"));
        Db().Execute(QStringLiteral("insert into warehouse(Id,Name) values (1,'销售一部')"));
        Db().Execute(QStringLiteral("insert into employee(Id,Name) values (1,'张三'),(2,'李四')"));
        LoadSettings(*KeyValue2);
        m_company = std::make_unique<TCompany>();
        m_company->CompanyName = QStringLiteral("澜拓商贸有限公司");
        Company = m_company.get();
        TSlInvBillFrm::Register();
    }
    ~TInvoiceWinWorld() {
        // windows left open go before the database
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("TaFrm") && !w->parentWidget()) {
                open << w;
            }
        }
        for (const QPointer<QWidget>& w : open) {
            delete w.data();
        }
        Company = nullptr;
    }

    // A stored, unchecked delivery of the client with lines (goods, qty, price); answers the
    // delivery with its line keys.
    RSale SavedSale(const QList<std::tuple<int, double, double>>& lines, int clientId = 1) {
        RSale s;
        s.ClientId = clientId;
        s.HouseId = 1;
        s.SalemanId = 1;
        s.TypeId = 1;
        s.BizDate = QDate(2026, 3, 2).startOfDay();
        s.Billman = QStringLiteral("sa");
        for (const auto& [ware, qty, price] : lines) {
            RSaledl l;
            l.WareId = ware;
            l.WareCode = ware == 1 ? QStringLiteral("A-01") : QStringLiteral("B-02");
            l.Qty = qty;
            l.Price = price;
            l.Discount = 1.0;
            l.Fund = qty * price;
            s.TotalFund += qty * price;
            s.Lines << l;
        }
        QString message;
        if (!TSaleBill().SaveBill(s, message)) {
            qWarning("%s", qPrintable(message));
        }
        return s;
    }

    // A stored invoice of client 1 on the delivery lines; checked when asked.
    RSlInv SavedInvoice(const QList<int>& saledlIds, const QString& invNo, bool checked = false) {
        RSlInv v;
        v.ClientId = 1;
        v.HandmanId = 1;
        v.InvNo = invNo;
        v.InvDate = QDate(2026, 3, 5).startOfDay();
        v.Billman = QStringLiteral("sa");
        for (int id : saledlIds) {
            RSlInvdl l;
            l.SaledlId = id;
            v.Lines << l;
        }
        QString message;
        TSlInvBill bill;
        if (!bill.SaveBill(v, message)) {
            qWarning("%s", qPrintable(message));
        }
        if (checked) {
            bill.CheckBill(v);
        }
        return v;
    }

private:
    std::unique_ptr<TCompany> m_company;
};

// The invoice window shown last that was not open before, or nullptr.
inline TSlInvBillFrm* NewestInvoiceWindow(const QList<QWidget*>& before) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<TSlInvBillFrm*>(w); t && !before.contains(w)) {
            return t;
        }
    }
    return nullptr;
}
