/*
 * Provides the fixtures shared by the grid tests. TGridLines is an in-memory data set of bill
 * lines that computes each line's amount as it is added. Each guard swaps out a process-wide hook
 * in its constructor and puts the previous one back in its destructor: the current operator, the
 * modal dialog runner and the desktop URL opener. Because of this, guards must be destroyed in
 * reverse order of creation, which stack scope ensures. ReadAll and ShowGrid are small helpers for
 * checking written files and shown grids.
 */
#pragma once
#include "admin/Operator.h"
#include "core/AppInfo.h"
#include "data/ClientDataSet.h"
#include "widgets/ModalRunner.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <functional>

// Bill-like lines: code, name, quantity, price, amount, date, and a hidden key.
class TGridLines : public TQzClientDataSet {
public:
    // The fourth argument is true for every field except the key; the export tests show that a
    // field with false is not offered as a grid column.
    TGridLines() {
        CodeFld = AddFieldDef(TFieldKind::WideString, "Code", "货号", true, 20);
        NameFld = AddFieldDef(TFieldKind::WideString, "Name", "品名", true, 30);
        QtyFld = AddFieldDef(TFieldKind::Float, "Qty", "数量", true, 0);
        PriceFld = AddFieldDef(TFieldKind::Currency, "Price", "单价", true, 0);
        FundFld = AddFieldDef(TFieldKind::Currency, "Fund", "金额", true, 0);
        DateFld = AddFieldDef(TFieldKind::DateTime, "BizDate", "日期", true, 0);
        IdFld = AddFieldDef(TFieldKind::Integer, "Id", "编号", false, 0);
        CreateDataSet();
    }
    void Add(const QString& code, const QString& name, const QVariant& qty, const QVariant& price,
             const QVariant& date = QVariant()) {
        Append();
        CodeFld->SetValue(code);
        NameFld->SetValue(name);
        QtyFld->SetValue(qty);
        PriceFld->SetValue(price);
        // The amount is set only when both quantity and price are given, so a null on either side
        // leaves the amount null, not 0.
        if (!qty.isNull() && !price.isNull()) {
            FundFld->SetValue(qty.toDouble() * price.toDouble());
        }
        DateFld->SetValue(date);
        // The key is taken from RecordCount at the time of the append.
        IdFld->SetValue(RecordCount() + 1);
        Post();
    }
    QStringList Column(const TField* f) const {
        QStringList out;
        for (int r = 0; r < RecordCount(); ++r) {
            // Gives each record's value as the field kind formats it for display, one string per
            // record.
            out << TField::TextOf(f->Kind(), ValueAt(r, f->Index()));
        }
        return out;
    }
    TField* CodeFld;
    TField* NameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* FundFld;
    TField* DateFld;
    TField* IdFld;
};

// The process-wide operator for one test: "sa" (every right) or one with the given rights.
class TOperatorGuard {
public:
    explicit TOperatorGuard(const QString& loginId = QStringLiteral("sa"),
                            const QList<int>& rights = {})
        : m_previous(Operator) {
        m_operator.LoginId = loginId;
        m_operator.Rights = TOperator::BuildRights(rights);
        Operator = &m_operator;
    }
    ~TOperatorGuard() { Operator = m_previous; }

private:
    TOperator m_operator;
    TOperator* m_previous;
};

// Plays every modal dialog with a function instead of a nested event loop.
class TModalGuard {
public:
    explicit TModalGuard(std::function<int(QDialog&)> play)
        : m_previous(SetModalRunner([this, play = std::move(play)](QDialog& d) {
              Shown << d.objectName();
              return play(d);
          })) {}
    ~TModalGuard() { SetModalRunner(m_previous); }
    QStringList Shown;

private:
    TModalRunner m_previous;
};

// Records what would have been opened on the desktop.
class TUrlGuard {
public:
    TUrlGuard()
        : m_previous(SetUrlOpener([this](const QUrl& url) {
              Opened << url;
              return true;
          })) {}
    ~TUrlGuard() { SetUrlOpener(m_previous); }
    QList<QUrl> Opened;

private:
    TUrlOpener m_previous;
};

// Shows the grid on the lines at the size; false when it does not come on screen.
template <class G> bool ShowGrid(G& grid, TDataSet& lines, int width, int height) {
    // Sizes the grid before the data set is attached and the grid is shown.
    grid.resize(width, height);
    grid.SetDataSet(&lines);
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // Returns empty bytes when the file cannot be opened, so a missing file compares equal to an
    // empty expected value.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
