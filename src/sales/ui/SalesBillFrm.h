#pragma once
#include "master/MasterRecs.h"
#include "sales/BillStore.h"
#include "sales/ui/BillFrm.h"

#include <QDateTime>
#include <memory>

class QPushButton;
class TComboBox;
class TField;
class TUnitList;
class TWarePickerFrm;
class TqzDateTimePicker;
class TqzEdit;
struct RSalePrice;

// The controls and line rules the quotation, order and delivery windows share: date, client,
// department, employee, reference, note and total; the line grid with its read-only columns,
// the unit picker on UnitName and the price history on Price; the goods picker.
class TSalesBillFrm : public TBillFrm {
    Q_OBJECT
public:
    ~TSalesBillFrm() override;

    TqzDateTimePicker* edtBizDate1;
    TComboBox* lkpClient1;
    QPushButton* btnClient1;
    TComboBox* lkpHouse1;
    QPushButton* btnDept1;
    TComboBox* lkpSaleman1;
    QPushButton* btnSaleman1;
    TqzEdit* edtOldCode1;
    TqzEdit* edtNote1;
    TqzEdit* edtTotalFund1;
    // "货号/条码" above the lines: a code typed or scanned with Enter adds its goods item.
    TqzEdit* edtScan1;

    // The unit picker on the current line (only while the grid is writable).
    void PickUnit();
    // The price history of the current line's goods for the bill's client.
    void PickPrice();
    // The price history's handler: refused with "\r\n不能选择价格来更改,请返回.\t" while the
    // grid is read-only; otherwise the price goes into the line.
    bool PricePicked(const RSalePrice& price);

    // The code box's Enter: the goods item whose code, barcode, look-up code or part number is
    // the text goes in as the goods picker would put it, quantity 1, or the last line gets
    // one more when it is the same item in its base unit. An unknown code (or a bill that
    // cannot take lines) beeps and says so in the status line. The box keeps the focus; Enter
    // in the empty box goes to the quantity of the current line (Tab too, Shift+Tab back).
    // Answers whether a line was added or counted up.
    bool ScanCode();

    // The client chosen in the header (Id -1 when none).
    RClient CurrentClient() const;

protected:
    TSalesBillFrm(TBillFrmDef def, QWidget* parent);

    // The line set in the grid: layout, read-only columns by name, Price read-only unless
    // priceEditable, ellipsis buttons on UnitName and Price, sums of Fund and Qty.
    void SetupLines(TDataSet* lines, std::function<void(TDataSet&)>* postHook, int layoutId,
                    const QStringList& readOnly, bool priceEditable);
    // Appends a goods line (base unit, rate 1, empty note), posts it and puts the cursor in
    // Qty. Discount 1 where the set has the column.
    void AppendWareLine(const RWare& ware, const NFloat& price);
    // The cursor to the Qty cell of the current line.
    void FocusQty();
    // The cursor to a cell of a line (row from 0).
    void FocusCell(int row, const QString& field);
    // A line without a quantity is refused ("第 %d 行没有数量."), lines with quantity 0 are saved
    // only when the user confirms.
    bool CheckBeforeSave() override;
    // The goods picker of the order and quotation windows, created once.
    void ShowWarePicker();
    // Called with every goods item the goods picker hands over.
    virtual bool AddWareLine(const RWare& ware) = 0;

    // The client, department and employee as required header items, in that order; their
    // labels are named lblClient1, lblHouse1 and lblSaleman1.
    void RequireClientHouseSaleman(QLabel* client, QLabel* house, QLabel* saleman);
    // A button of the right-hand column for checked bills (生成发货, 生成订单) that runs its
    // command as a bill command.
    QPushButton* AddCommandButton(const QString& text, const char* name,
                                  std::function<void()> command);
    // The goods columns of a line grid, read-only in every goods document.
    static QStringList GoodsColumns();
    // The end of a constructor: the header and footer grids stretch their control columns and
    // the window starts closed.
    void FinishWindow();
    // The deadline / validity date with its check box (unchecked: none), an edit control.
    TqzDateTimePicker* MakeTimeLimit();
    static void ShowDate(TqzDateTimePicker* picker, const QDateTime& value);
    static QDateTime DateOf(const TqzDateTimePicker* picker);
    // Order and quotation windows: the goods picker adds the lines; the line keys after a
    // save; the total is the lines' sum.
    void AddLines() override { ShowWarePicker(); }
    void UpdateTotal() override;

    // Prints the bill through its list's head row ("d0") and the lines ("d1").
    template <class THead> void PrintWithHead(int id, int groupId);

    // Header values shared by the three records.
    template <class R> void ShowHead(const R& r);
    template <class R> void ReadHead(R& r) const;

    // The lines' Fund sum.
    double LinesFund() const;
    // The before-post rounding of order and quotation lines: Qty to the quantity decimals,
    // Price to the price decimals.
    static void RoundQtyPrice(TDataSet& lines);

private:
    void BuildScanBox();
    void PrintSets(TDataSet* head, int groupId);
    void ShowHeadValues(const QDateTime& date, const NInt& client, const NInt& house,
                        const NInt& saleman, const QString& oldCode, const QString& note);
    void ReadHeadValues(QDateTime& date, NInt& client, QString& clientName, NInt& house,
                        QString& houseName, NInt& saleman, QString& salemanName, QString& oldCode,
                        QString& note) const;
    void EditButton(TField* field);
    std::unique_ptr<TUnitList> m_units;
    QPointer<TWarePickerFrm> m_warePicker;
    bool m_scanning = false;
};

template <class THead> void TSalesBillFrm::PrintWithHead(int id, int groupId) {
    THead head;
    head.SearchById(id);
    PrintSets(&head, groupId);
}

template <class R> void TSalesBillFrm::ShowHead(const R& r) {
    ShowHeadValues(r.BizDate, r.ClientId, r.HouseId, r.SalemanId, r.OldCode, r.Note);
}

template <class R> void TSalesBillFrm::ReadHead(R& r) const {
    ReadHeadValues(r.BizDate, r.ClientId, r.ClientName, r.HouseId, r.HouseName, r.SalemanId,
                   r.SalemanName, r.OldCode, r.Note);
}
