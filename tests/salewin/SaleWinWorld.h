#pragma once
#include "../master/MasterFixture.h"
#include "ModalScript.h"
#include "TestBills.h"
#include "admin/Company.h"
#include "data/DataSet.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/LookupCtrls.h"
#include "sales/OrderBill.h"
#include "sales/QuotBill.h"
#include "sales/SaleBill.h"
#include "sales/ui/SalesWindows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPointer>

// A database with a little master data as the process-wide world of the bill windows:
// clients 1 宁波东海电子 and 2 杭州西湖五金, department 1 销售一部, the goods and employees each
// world gives, sale types 1 销售 and 2 退货, order type 1 (the new database's rows); operator
// sa; the company 澜拓商贸有限公司.
class TBillWinWorld : public TMasterWorld {
public:
    // goods: the statements that add the goods (and their categories); employees: the rows
    // of the employee insert; rootsOnly: on closing, only the windows without a parent are
    // deleted (their child windows go with them).
    TBillWinWorld(const QStringList& goods, const QString& employees, bool rootsOnly)
        : m_rootsOnly(rootsOnly) {
        if (!Ok()) {
            return;
        }
        for (const QString& sql : goods) {
            Db().Execute(sql);
        }
        Db().Execute(QStringLiteral("insert into client(Id,Name) values "
                                    "(1,'宁波东海电子'),(2,'杭州西湖五金')"));
        Db().Execute(QStringLiteral("insert into warehouse(Id,Name) values (1,'销售一部')"));
        Db().Execute(QStringLiteral("insert into employee(Id,Name) values %1").arg(employees));
        LoadSettings(*KeyValue2);
        m_company = std::make_unique<TCompany>();
        m_company->CompanyName = QStringLiteral("澜拓商贸有限公司");
        Company = m_company.get();
    }
    ~TBillWinWorld() {
        // bill windows left open go before the database
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("TaFrm") && (!m_rootsOnly || !w->parentWidget())) {
                open << w;
            }
        }
        for (const QPointer<QWidget>& w : open) {
            delete w.data();
        }
        Company = nullptr;
    }

    // A stored, unchecked delivery of the client with lines (goods, qty, price) on 2026-03-02;
    // answers the delivery with its line keys.
    RSale SavedSale(const QList<std::tuple<int, double, double>>& lines, int clientId = 1) {
        RSale s;
        SetHead(s, clientId, QDate(2026, 3, 2).startOfDay(), 1);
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

private:
    std::unique_ptr<TCompany> m_company;
    bool m_rootsOnly;
};

// The world of the sales bill windows, which are registered:
//   goods 1 A-01 螺丝 (suggested price 2.5, category 1.), 2 B-02 螺母 (3, category 2.);
//   employee 1 张三.
class TSaleWinWorld : public TBillWinWorld {
public:
    TSaleWinWorld()
        : TBillWinWorld(
              {QStringLiteral("insert into wareclass(Id,Code,Name,SlfId,PrtId) values "
                              "(1,'1.','五金',1,0),(2,'2.','电工',2,0)"),
               QStringLiteral(
                   "insert into ware(Id,ClassId,Code,Name,LookId,PartNo,Brand,Package,[Unit],"
                   "CostPrice,InnerPrice,SalePrice1,ProfitRate) values "
                   "(1,1,'A-01','螺丝','LS','M3','华星','袋','个',1.5,1.6,2.5,3),"
                   "(2,2,'B-02','螺母','LM','M4','正泰','袋','个',2,2.1,3,4)")},
              QStringLiteral("(1,'张三')"), false) {
        if (Ok()) {
            RegisterSalesWindows();
        }
    }

    // A stored, checked order of the client with one line per goods item (qty 10).
    ROrder CheckedOrder(int clientId, const QList<int>& wares) {
        ROrder o;
        SetHead(o, clientId, QDate(2026, 3, 1).startOfDay(), 1);
        for (int ware : wares) {
            ROrderdl l;
            l.WareId = ware;
            l.WareCode = ware == 1 ? QStringLiteral("A-01") : QStringLiteral("B-02");
            l.WareName = ware == 1 ? QStringLiteral("螺丝") : QStringLiteral("螺母");
            l.Qty = 10.0;
            l.Price = 2.0;
            l.Discount = 1.0;
            l.Fund = 20.0;
            l.UnitRate = 1;
            o.TotalFund += 20;
            o.Lines << l;
        }
        QString message;
        TOrderBill bill;
        if (!bill.SaveBill(o, message)) {
            qWarning("%s", qPrintable(message));
        }
        bill.CheckBill(o);
        return o;
    }

    // A stored quotation of the client with one line of the goods item at the price.
    RQuot SavedQuotation(int clientId, int wareId, double price) {
        RQuot q;
        SetHead(q, clientId, QDate(2026, 3, 1).startOfDay());
        RQuotdl l;
        l.WareId = wareId;
        l.Qty = 1.0;
        l.Price = price;
        l.Fund = price;
        q.Lines << l;
        QString message;
        if (!TQuotBill().SaveBill(q, message)) {
            qWarning("%s", qPrintable(message));
        }
        return q;
    }
};

// Types a value into a cell of a bill grid the way the cell editor writes it.
inline bool SetCell(TqzDBGrid* grid, int row, const char* field, const QVariant& value) {
    TDataSet* set = grid->DataSet();
    const int column = grid->FindColumn(set->FieldByName(QString::fromLatin1(field)));
    return grid->model()->setData(grid->model()->index(row, column), value, Qt::EditRole);
}

// The bill window of the class shown last (a generated one), or nullptr.
template <class T> T* NewestWindow(const QList<QWidget*>& before) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = dynamic_cast<T*>(w); t && !before.contains(w)) {
            return t;
        }
    }
    return nullptr;
}

// A test class on a new world per test function.
class TSaleWinTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TSaleWinWorld> w;

private slots:
    void init() { QZ_REQUIRE_NEW(w); }
    void cleanup() { w.reset(); }
};
