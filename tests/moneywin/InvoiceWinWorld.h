#pragma once
#include "../salewin/SaleWinWorld.h"
#include "finance/SlInvBill.h"
#include "finance/ui/SlInvBillFrm.h"
#include "sales/SaleBill.h"

#include <QApplication>
#include <QPointer>

// The world of the invoice window, which is wired into TFactory:
//   goods 1 A-01 螺丝 and 2 B-02 螺母 (no categories); employees 1 张三 and 2 李四.
class TInvoiceWinWorld : public TBillWinWorld {
public:
    TInvoiceWinWorld()
        : TBillWinWorld({QStringLiteral("insert into ware(Id,Code,Name,LookId,PartNo,Brand,Package,"
                                        "[Unit],SalePrice1) values "
                                        "(1,'A-01','螺丝','LS','M3','华星','袋','个',2.5),"
                                        "(2,'B-02','螺母','LM','M4','正泰','袋','个',3)")},
                        QStringLiteral("(1,'张三'),(2,'李四')"), true) {
        if (Ok()) {
            TSlInvBillFrm::Register();
        }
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
