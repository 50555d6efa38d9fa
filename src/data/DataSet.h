#pragma once
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

class TDataSet;
class TFilterExpr;

enum class TFieldKind {
    String,
    WideString,
    Integer,
    Float,
    Currency,
    DateTime,
    Boolean,
    Memo,
    Blob
};
enum class TDataSetState { Inactive, Browse, Edit, Insert };

// One column of a data set, and the accessor of its value in the current row.
// A Null value reads as 0, empty text or false; it stays Null unless a value is set.
class TField {
public:
    TField(TDataSet* owner, int index, TFieldKind kind, const QString& name, int size);
    virtual ~TField() = default;

    TDataSet* DataSet() const { return m_owner; }
    int Index() const { return m_index; }
    const QString& FieldName() const { return m_name; }
    TFieldKind Kind() const { return m_kind; }
    bool IsNumeric() const;
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    const QString& DisplayLabel() const { return m_caption; }
    void SetDisplayLabel(const QString& caption) { m_caption = caption; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Calculated() const { return m_calculated; }
    void SetCalculated(bool calculated) { m_calculated = calculated; }
    // A format of the form ",0.00" / "0.####" for numbers, "yyyy-MM-dd" for dates.
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format) { m_displayFormat = format; }

    // The value in the current row (the edit buffer while editing).
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    QString DisplayText() const;

    // Setting requires edit or insert state.
    void SetValue(const QVariant& value);
    void Clear() { SetValue(QVariant()); }

    // Conversions shared with the grid model.
    QVariant Coerce(const QVariant& raw) const;
    QString FormatValue(const QVariant& value) const;
    static QString TextOf(TFieldKind kind, const QVariant& value);
    static QString FormatNumber(double value, const QString& format);

private:
    TDataSet* m_owner;
    int m_index;
    TFieldKind m_kind;
    QString m_name;
    int m_size;
    QString m_caption;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_calculated = false;
    QString m_displayFormat;
};

// Money columns: shown with thousands separators and two decimals, no currency symbol.
class TCurrencyField : public TField {
public:
    TCurrencyField(TDataSet* owner, int index, const QString& name);
};

using TBookmark = int;
constexpr TBookmark kNoBookmark = -1;

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

// Rows held in memory with declared fields, a cursor, editing, client-side sorting and
// filtering over an index vector, bookmarks, and signals for attached views.
class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    // Fields. A null caption leaves the column name as the label; an empty one is an empty
    // label.
    TField* AddField(TFieldKind kind, const QString& name, int size, bool visible,
                     const QString& caption);
    int FieldCount() const { return int(m_fields.size()); }
    TField* Fields(int index) const { return m_fields[size_t(index)].get(); }
    TField* FindField(const QString& name) const;
    // Raises EQzError when there is no such field.
    TField* FieldByName(const QString& name) const;
    QList<TField*> VisibleFields() const;

    // State
    bool Active() const { return m_state != TDataSetState::Inactive; }
    TDataSetState State() const { return m_state; }
    void Close();
    // Drops every row, keeping the fields, and leaves the set open.
    void EmptyDataSet();

    // Cursor over the visible (sorted, filtered) rows
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const { return m_cur + 1; } // 1-based, 0 when empty
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }

    // Editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // Finding
    bool Locate(const QString& fieldNames, const QVariantList& values, int options = 0);
    bool Locate(const QString& fieldName, const QVariant& value, int options = 0) {
        return Locate(fieldName, QVariantList{value}, options);
    }
    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    bool GotoBookmark(TBookmark bookmark);
    // Changes whenever the rows are closed or replaced by others: a bookmark kept from an
    // earlier generation names another row, or none.
    quint64 RowsGeneration() const { return m_generation; }

    // Client-side sort, e.g. "Name DESC , Code"; empty for the loaded order.
    void SetSort(const QString& sort);
    const QString& Sort() const { return m_sort; }
    // Filter expression of the form "Code like '3.%' and (ClassId = 2 or ClassId is null)".
    // Raises EQzError on a malformed expression and keeps the previous filter.
    void SetFilter(const QString& filter);
    const QString& Filter() const { return m_filterText; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return m_filtered; }

    // Attached views are not told about changes while controls are disabled; enabling
    // them again resets the views once.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Sum of a field over all visible rows; the current row stays current.
    double Sum(const TField* field) const;
    // The texts of a field over all rows joined by separator; unchanged result when empty.
    QString JoinValues(const TField* field, const QString& separator,
                       const QString& previous = QString()) const;

    // Direct, cursor-free access for views: row = position among the visible rows.
    const QVariant& ValueAt(int row, int column) const;
    TBookmark BookmarkAt(int row) const { return m_view.value(row, kNoBookmark); }
    int CurrentRow() const { return m_cur; }
    // The raw value of the current row (edit buffer while editing).
    const QVariant& CurrentValue(int column) const;
    void SetCurrentValue(int column, const QVariant& value);

    // Progress of long work, and bound input controls asked to write pending input.
    void ApplyEdit() { emit applyEditRequested(); }

    // Sets that read a long list in parts (TRecordSet::OpenInParts): true while rows are left.
    // A view asks for the next part when it is scrolled to its end; sorting, filtering and
    // finding read all the rest first, so that they see every row.
    virtual bool CanReadMore() const { return false; }
    virtual void ReadMore() {}
    virtual void ReadRest() {}

signals:
    void modelReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();
    void applyEditRequested();
    // Rows first..last (view positions) appended by a further part.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();

protected:
    // Loads rows (already converted to the field kinds) and opens the set.
    void SetRows(QVector<QVector<QVariant>>&& rows);
    // A further part's rows after the others; the current row stays where it is.
    void AppendRows(QVector<QVector<QVariant>>&& rows);
    // For a set that reads its rows again with the rows it had at their places (the rest of a
    // list read in parts): the bookmarks of before stay good.
    void KeepRowsGeneration(quint64 generation) { m_generation = generation; }
    // Fields are cleared and rebuilt by sets that take their columns from a result.
    void ClearFields();
    void SetActive();
    QVector<QVector<QVariant>>& Rows() { return m_rows; }
    // Called by Post with the values about to be stored; may raise to refuse the post.
    virtual void BeforePost() {}

private:
    friend class TField;
    void RebuildView(TBookmark keep);
    void SortView();
    // Per physical row: its rank among the given rows by one column, ascending, nulls first.
    std::vector<int> RankRows(const std::vector<int>& rows, int column, TFieldKind kind) const;
    bool Matches(int physical) const;
    void MoveTo(int row);
    void EmitReset();
    void RequireBrowse() const;
    void CheckActive() const;

    std::vector<std::unique_ptr<TField>> m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case name -> index
    QVector<QVector<QVariant>> m_rows;
    QVector<bool> m_deleted;
    QVector<int> m_view;
    int m_cur = -1;
    quint64 m_generation = 0;
    bool m_bof = true;
    bool m_eof = true;
    TDataSetState m_state = TDataSetState::Inactive;
    QVector<QVariant> m_buffer;
    int m_insertAt = -1; // view position of an insert, -1 to append
    QString m_sort;
    QString m_filterText;
    std::shared_ptr<TFilterExpr> m_filter;
    bool m_filtered = false;
    int m_disableCount = 0;
    bool m_resetPending = false;
};

// Says "请先打开数据集再操作." and answers false when the set is missing or closed.
bool CheckActive(const TDataSet* dataSet);
