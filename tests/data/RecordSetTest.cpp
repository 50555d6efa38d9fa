/*
 * Exercises client data sets and record sets: sums, joins, text field sizes, null reads,
 * where-clause building, sorting, filtering, bookmarks, locating, edit rules, the item model and
 * number formats. TItems is a four-field in-memory table that most cases fill through Add and read
 * back through Codes. TSaleWhereSample builds a where clause from criteria fields. The database
 * cases are guarded by QZ_REQUIRE_DB, create their own tables through a session and read them into
 * TRecordSet. The last case checks that rows handed to DropRowsLater are freed only after reading
 * ends.
 */
#include "data/RecordSet.h"
#include "DataRows.h"
#include "ScriptedPrompt.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "data/ClientDataSet.h"
#include "data/DataSetModel.h"
#include "data/DropLater.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// Lets a shared_ptr<int> be stored in a QVariant so that droppedRowsWaitForReading can tell when
// the rows holding it are freed.
Q_DECLARE_METATYPE(std::shared_ptr<int>)

namespace {

// A small in-memory table: Code, Name, Qty, ClassId.
class TItems : public TQzClientDataSet {
public:
    // Fields are defined before CreateDataSet. ClassId is the only field given false as its fourth
    // argument, and the model test below finds it hidden.
    TItems() {
        CodeFld = AddFieldDef(TFieldKind::WideString, "Code", "编码", true, 20);
        NameFld = AddFieldDef(TFieldKind::WideString, "Name", "名称", true, 30);
        QtyFld = AddFieldDef(TFieldKind::Float, "Qty", "数量", true, 0);
        ClassFld = AddFieldDef(TFieldKind::Integer, "ClassId", "类别", false, 0);
        CreateDataSet();
    }
    void Add(const QString& code, const QString& name, const QVariant& qty, const QVariant& cls) {
        // Each call appends one row and posts it; a null QVariant leaves that field null, which
        // the sort and filter tables rely on.
        Append();
        CodeFld->SetValue(code);
        NameFld->SetValue(name);
        QtyFld->SetValue(qty);
        ClassFld->SetValue(cls);
        Post();
    }
    // Rows are read by position through ValueAt, so the list follows the current sort and filter;
    // RecordCount counts only filtered rows.
    QStringList Codes() {
        QStringList out;
        for (int r = 0; r < RecordCount(); ++r) {
            out << ValueAt(r, CodeFld->Index()).toString();
        }
        return out;
    }
    TField* CodeFld;
    TField* NameFld;
    TField* QtyFld;
    TField* ClassFld;
};

class TSaleWhereSample : public TCustomWhere {
public:
    TSaleWhereSample() {
        ClientIdFld = AddFieldDef(TFieldKind::Integer, "ClientId", "", true, 0);
        BeginDateFld = AddFieldDef(TFieldKind::DateTime, "BeginDate", "", true, 0);
        EndDateFld = AddFieldDef(TFieldKind::DateTime, "EndDate", "", true, 0);
        NameFld = AddFieldDef(TFieldKind::WideString, "Name", "", true, 30);
        CreateCriteria();
    }
    // ApplyEdit comes first so that values just set on the fields count. Each Add* call appends a
    // condition only when its field has a usable value. WhereClause turns the conditions into "
    // where ..." joined by "and", or returns an empty string when there are none.
    QString Sql(const TDatabase& db) {
        ApplyEdit();
        QString s;
        AddKey(s, "m.ClientId", ClientIdFld);
        // The begin date gives an inclusive >= bound, and the end date gives a < bound on the
        // following day, so the whole end day is covered.
        AddDateFrom(s, db, "m.BizDate", BeginDateFld);
        AddDateBefore(s, db, "m.BizDate", EndDateFld);
        // AddContains wraps the text in % and doubles single quotes, as the O'Neil case shows.
        AddContains(s, "w.Name", NameFld);
        return WhereClause(s);
    }
    TField* ClientIdFld;
    TField* BeginDateFld;
    TField* EndDateFld;
    TField* NameFld;
};

} // namespace

class RecordSetTest : public QObject {
    Q_OBJECT
private slots:
    void sumRestoresCurrentRowAndEmptyIsZero() {
        TItems t;
        // An empty set sums to 0, not null.
        QCOMPARE(t.Sum(t.QtyFld), 0.0);
        t.Add("A", "a", 1, 1);
        t.Add("B", "b", 2, 1);
        t.Add("C", "c", 3.5, QVariant());
        // RecNo is 1-based, so the current row is B. The sum is 1+2+3.5 = 6.5, and B is still
        // current afterwards.
        t.SetRecNo(2);
        QCOMPARE(t.Sum(t.QtyFld), 6.5);
        QCOMPARE(t.CodeFld->AsString(), QString("B"));
        // a pending edit counts with its new value
        t.Edit();
        // With the edit pending B counts as 12 instead of 2, so the sum is 1+12+3.5 = 16.5; Cancel
        // brings back 6.5.
        t.QtyFld->SetValue(12);
        QCOMPARE(t.Sum(t.QtyFld), 16.5);
        t.Cancel();
        QCOMPARE(t.Sum(t.QtyFld), 6.5);
    }

    void joinValues() {
        TItems t;
        // With no rows, JoinValues returns its third argument.
        QCOMPARE(t.JoinValues(t.CodeFld, ",", "kept"), QString("kept"));
        t.Add("A", "", 0, 0);
        t.Add("B", "", 0, 0);
        t.Add("C", "", 0, 0);
        QCOMPARE(t.JoinValues(t.CodeFld, ","), QString("A,B,C"));
    }

    void addFieldDefTextSizes_data() {
        // Text sizes below 20 are raised to 20 and those above 140 are capped at 140.
        AddColumns<int, int>({"asked", "size"});
        AddRow("small grows to default", 10, 20);
        AddRow("kept", 50, 50);
        AddRow("capped", 400, 140);
    }
    void addFieldDefTextSizes() {
        QFETCH(int, asked);
        QFETCH(int, size);
        TQzClientDataSet ds;
        QCOMPARE(ds.AddFieldDef(TFieldKind::WideString, "X", "", true, asked)->Size(), size);
    }

    void nullReadsAsZeroEmptyFalse() {
        TQzClientDataSet ds;
        TField* i = ds.AddFieldDef(TFieldKind::Integer, "I", "", true, 0);
        TField* s = ds.AddFieldDef(TFieldKind::WideString, "S", "", true, 0);
        TField* b = ds.AddFieldDef(TFieldKind::Boolean, "B", "", true, 0);
        TField* d = ds.AddFieldDef(TFieldKind::DateTime, "D", "", true, 0);
        ds.CreateDataSet();
        ds.Append();
        ds.Post();
        QVERIFY(i->IsNull() && s->IsNull() && b->IsNull() && d->IsNull());
        // Null values read as their type's empty value rather than failing: 0, an empty string,
        // false and an invalid date-time.
        QCOMPARE(i->AsInteger(), 0);
        QCOMPARE(i->AsFloat(), 0.0);
        QCOMPARE(s->AsString(), QString());
        QCOMPARE(b->AsBoolean(), false);
        QVERIFY(!d->AsDateTime().isValid());
    }

    void criteriaConventionAndClear() {
        TSaleWhereSample w;
        const TDatabase db; // not connected: server-engine literals
        QCOMPARE(w.Sql(db), QString());
        w.EndDateFld->SetValue(QDate(2012, 3, 31));
        // only an end date: one condition, the day after as the open end
        QCOMPARE(w.Sql(db), QString(" where m.BizDate < '2012-04-01'"));
        w.ClientIdFld->SetValue(5);
        w.BeginDateFld->SetValue(QDate(2012, 3, 1));
        w.NameFld->SetValue("O'Neil");
        // Conditions appear in the order Sql adds them, and the apostrophe in the name is doubled
        // inside the like pattern.
        QCOMPARE(w.Sql(db), QString(" where m.ClientId=5 and m.BizDate>='2012-03-01' and "
                                    "m.BizDate < '2012-04-01' and w.Name like '%O''Neil%'"));
        w.Clear();
        // Clear sets every criteria field back to null, so the clause is empty again.
        QVERIFY(w.ClientIdFld->IsNull() && w.BeginDateFld->IsNull() && w.EndDateFld->IsNull());
        QCOMPARE(w.Sql(db), QString());
        // a key of 0 does not count
        w.ClientIdFld->SetValue(0);
        QCOMPARE(w.Sql(db), QString());
    }

    void sortString_data() {
        AddColumns<QString, QStringList>({"sort", "codes"});
        // An empty sort keeps the order the rows were added in.
        AddRow("loaded order", "", QStringList{"c1", "a1", "b1", "a2", "n1"});
        // Spaces around commas are allowed. The two rows with equal names fall back to Code
        // ascending, so a2 comes before c1.
        AddRow("name desc then code", "Name DESC , Code",
               QStringList{"a1", "n1", "a2", "c1", "b1"});
        // The null Qty of n1 sorts before every number when ascending.
        AddRow("qty asc, nulls first", "Qty", QStringList{"n1", "a2", "c1", "a1", "b1"});
        // Null ClassId comes first, then class 1 by Qty descending (b1 9, a2 2), then class 2 (a1
        // 8, c1 5).
        AddRow("class then qty desc", "ClassId, Qty desc",
               QStringList{"n1", "b1", "a2", "a1", "c1"});
        // According to the row name, text fields are compared by pinyin rather than by code point.
        AddRow("pinyin order of names", "Name", QStringList{"b1", "c1", "a2", "n1", "a1"});
    }
    void sortString() {
        QFETCH(QString, sort);
        QFETCH(QStringList, codes);
        TItems t;
        t.Add("c1", "北京", 5, 2);
        t.Add("a1", "中山", 8, 2);
        t.Add("b1", "安阳", 9, 1);
        t.Add("a2", "北京", 2, 1);
        t.Add("n1", "上海", QVariant(), QVariant());
        t.SetSort(sort);
        QCOMPARE(t.Codes(), codes);
    }

    void badSortKeepsPreviousOrder() {
        TItems t;
        t.Add("b", "", 1, 1);
        t.Add("a", "", 2, 1);
        t.SetSort("Code");
        // An unknown field in the sort throws, and the earlier Code sort stays in force.
        QVERIFY_THROWS_EXCEPTION(EQzError, t.SetSort("Nope DESC"));
        QCOMPARE(t.Codes(), (QStringList{"a", "b"}));
    }

    void filterExpressions_data() {
        AddColumns<QString, QStringList>({"filter", "codes"});
        // Like is matched against the whole value with '.' as an ordinary character, so 3.%
        // matches only codes that start with "3.".
        AddRow("prefix does not match 13. or 30.", "Code like '3.%'", QStringList{"3.", "3.1."});
        // Both xAB and aby contain "ab" once case is ignored.
        AddRow("like ignores case", "Name like '%ab%'", QStringList{"3.", "13."});
        // The underscore matches exactly one character, so only 3.1. fits 3._.
        AddRow("underscore", "Code like '3._.'", QStringList{"3.1."});
        AddRow("is null", "ClassId is null", QStringList{"30."});
        // Here "= null" behaves like "is null", unlike SQL, where the comparison is never true.
        AddRow("= null", "ClassId = null", QStringList{"30."});
        // "<> null" drops 30.; of the rest only 13. (Qty 2) and 3.1. (Qty 4) have Qty >= 2.
        AddRow("<> null and number", "ClassId <> null and Qty >= 2", QStringList{"13.", "3.1."});
        // The parentheses group the "or": 3. and 30. pass it, then "not like '30%'" drops 30.
        AddRow("or with parentheses", "(ClassId = 1 or ClassId is null) and not Code like '30%'",
               QStringList{"3."});
        // Square brackets quote a field name, and '' inside a literal stands for one quote.
        AddRow("bracketed name, quote in text", "[Name] = 'it''s'", QStringList{"3.1."});
        // The pattern %.%. needs at least two points, so only 3.1. is left out.
        AddRow("not like", "Code not like '%.%.'", QStringList{"3.", "13.", "30."});
    }
    void filterExpressions() {
        QFETCH(QString, filter);
        QFETCH(QStringList, codes);
        TItems t;
        t.Add("3.", "xAB", 1, 1);
        t.Add("13.", "aby", 2, 2);
        t.Add("30.", "zz", 3, QVariant());
        t.Add("3.1.", "it's", 4, 2);
        t.SetFilter(filter);
        t.SetFiltered(true);
        QCOMPARE(t.Codes(), codes);
        t.SetFiltered(false);
        // Turning filtering off brings back all four rows.
        QCOMPARE(t.RecordCount(), 4);
    }

    void malformedFilterIsRefusedAndChangesNothing_data() {
        QTest::addColumn<QString>("filter");
        AddRow("unknown field", "Nope = 1");
        AddRow("open quote", "Code = 'x");
        AddRow("dangling and", "Code = 'x' and");
        AddRow("missing paren", "(Code = 'x'");
    }
    void malformedFilterIsRefusedAndChangesNothing() {
        QFETCH(QString, filter);
        TItems t;
        t.Add("a", "", 1, 1);
        t.Add("b", "", 1, 2);
        t.SetFilter("ClassId = 2");
        t.SetFiltered(true);
        // The malformed filter throws, and the previous "ClassId = 2" filter still applies,
        // leaving only b.
        QVERIFY_THROWS_EXCEPTION(EQzError, t.SetFilter(filter));
        QCOMPARE(t.Codes(), QStringList{"b"});
    }

    void bookmarksSurviveSortAndDelete() {
        TItems t;
        t.Add("c", "", 1, 1);
        t.Add("a", "", 2, 1);
        t.Add("b", "", 3, 1);
        QVERIFY(t.Locate("Code", "a"));
        const TBookmark bm = t.GetBookmark();
        // Re-sorting keeps the same record (a) current rather than the same position.
        t.SetSort("Code DESC");
        QCOMPARE(t.CodeFld->AsString(), QString("a")); // the current row stays current
        t.First();
        // The bookmark finds a again although the sort moved it.
        QVERIFY(t.GotoBookmark(bm));
        QCOMPARE(t.CodeFld->AsString(), QString("a"));
        t.Delete();
        // Once a is deleted, its bookmark no longer resolves and GotoBookmark returns false.
        QVERIFY(!t.GotoBookmark(bm));
        QCOMPARE(t.Codes(), (QStringList{"c", "b"}));
    }

    void locateOptions() {
        TItems t;
        t.Add("AB1", "x", 1, 7);
        t.Add("ab2", "y", 2, 8);
        // Locate is case-sensitive and whole-value by default. loCaseInsensitive matches AB1,
        // while loPartialKey matches the prefix "ab" of ab2 only, because case still counts.
        QVERIFY(!t.Locate("Code", "ab1"));
        QVERIFY(t.Locate("Code", "ab1", loCaseInsensitive));
        QVERIFY(t.Locate("Code", "ab", loPartialKey));
        QCOMPARE(t.CodeFld->AsString(), QString("ab2"));
        // Several fields are separated by ';' with one value each; the text "7" matches the
        // integer ClassId 7.
        QVERIFY(t.Locate("Name;ClassId", QVariantList{"x", "7"}));
        QCOMPARE(t.RecNo(), 1);
    }

    void editingRules() {
        TItems t;
        t.Add("a", "", 1, 1);
        QVERIFY_THROWS_EXCEPTION(EQzError, t.CodeFld->SetValue("x")); // not editing
        t.Edit();
        // Inside an edit, non-numeric text is refused for a float field, but grouped text such as
        // 1,234.5 is accepted.
        QVERIFY_THROWS_EXCEPTION(EQzError, t.QtyFld->SetValue("abc")); // not a number
        t.QtyFld->SetValue("1,234.5");
        t.Post();
        QCOMPARE(t.QtyFld->AsFloat(), 1234.5);
    }

    void modelFollowsChangesAndDisabledControlsResetOnce() {
        TItems t;
        TDataSetModel model(&t);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 3); // ClassId is hidden
        t.Add("a", "甲", 1234.5, 1);
        QCOMPARE(model.rowCount(), 1);
        t.QtyFld->SetDisplayFormat(",0.00");
        // The field's display format is applied to model data: ",0.00" adds group commas and two
        // decimals.
        QCOMPARE(model.data(model.index(0, 2)).toString(), QString("1,234.50"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("名称"));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        // While controls are disabled the model gets no per-row inserts. Enabling them gives
        // exactly one modelReset, after which all 51 rows are visible.
        t.DisableControls();
        for (int i = 0; i < 50; ++i) {
            t.Add(QString::number(i), "", i, 1);
        }
        QCOMPARE(inserts.count(), 0);
        t.EnableControls();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 51);
        t.First();
        // With controls enabled again, a delete updates the row count right away.
        t.Delete();
        QCOMPARE(model.rowCount(), 50);
    }

    void formatNumber_data() {
        AddColumns<double, QString, QString>({"value", "format", "text"});
        // ",0.00" groups thousands and rounds to two decimals: 1234567.891 becomes 1,234,567.89.
        AddRow("money", 1234567.891, ",0.00", "1,234,567.89");
        AddRow("negative money", -1234.5, ",0.00", "-1,234.50");
        AddRow("small", 0.5, ",0.00", "0.50");
        AddRow("optional decimals", 12.5, "0.####", "12.5");
        AddRow("whole number, optional decimals", 12.0, "0.##", "12");
        // A '#' in the integer part drops the leading zero.
        AddRow("hash int part", 0.25, "#.##", ".25");
        // -0.001 rounds to zero and prints without a minus sign.
        AddRow("negative zero", -0.001, "0.00", "0.00");
        // '%' multiplies by 100: 0.125 becomes 12.5%.
        AddRow("percent", 0.125, "0.0%", "12.5%");
    }
    void formatNumber() {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(TField::FormatNumber(value, format), text);
    }

    void recordSetFromDatabase() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        auto s = db.OpenSession();
        s->Execute("create table w (Id integer, Name varchar(30), Price float)");
        for (int i = 1; i <= 3; ++i) {
            s->Execute(
                "insert into w values (:Id, :Name, :P)",
                {DBParam("Id", i), DBParam("Name", QString("货%1").arg(i)), DBParam("P", i * 1.5)});
        }
        // declared fields pick their columns by name, whatever the case
        TRecordSet rs(s.get());
        // Non-text fields pass -1 as size. The Currency field shows two decimals, so 3 × 1.5 = 4.5
        // is displayed as 4.50.
        TField* price = rs.AddField(TFieldKind::Currency, "price", -1, true, "单价");
        TField* name = rs.AddField(TFieldKind::WideString, "NAME", 30, true, "品名");
        // Open returns the row count and leaves the first row of the result current, which is Id 3
        // in descending order.
        QCOMPARE(rs.Open("select Id, Name, Price from w order by Id desc"), 3);
        QCOMPARE(name->AsString(), QString("货3"));
        QCOMPARE(price->DisplayText(), QString("4.50"));
        QVERIFY(rs.FindField("Id") == nullptr); // undeclared columns are not accessible
        // a declared column missing from the result fails the open
        TPromptGuard prompt;
        // TPromptGuard captures the prompt so the test can check that it names the missing column;
        // Open throws EAbort.
        QVERIFY_THROWS_EXCEPTION(EAbort, rs.Open("select Id, Name from w"));
        QVERIFY(prompt->LastText().contains("price"));
        // a set without declared fields takes the result's columns
        TRecordSet any(s.get());
        any.Open("select max(Id) as m, count(*) as n from w");
        QCOMPARE(any.Fields(0)->AsInteger(), 3);
        // Result columns can be reached by position, and by name regardless of case (N for n).
        QCOMPARE(any.FieldByName("N")->AsInteger(), 3);
        any.Open("select Name from w where Id=2");
        // Reopening a set without declared fields with another statement replaces its field list.
        QCOMPARE(any.FieldCount(), 1);
        QCOMPARE(any.Fields(0)->AsString(), QString("货2"));
        // Refresh sees new rows and keeps the position
        s->Execute("insert into w values (4, 'x', 1)");
        rs.Open("select Id, Name, Price from w order by Id");
        rs.SetRecNo(2);
        // Refresh runs the statement again: the new Id 4 row appears, and the second row stays
        // current.
        rs.Refresh();
        QCOMPARE(rs.RecordCount(), 4);
        QCOMPARE(name->AsString(), QString("货2"));
    }

    // A list read in parts: each part continues where the last ended, a view at the end asks
    // for the next one and gets it as appended rows (its place and current row kept), and
    // filtering, sorting and finding first read every row.
    void readInParts_data() {
        // 7 rows in parts of 3 give 3+3+1; 6 rows give two full parts; 3 rows fit in one part of
        // 5; 0 rows give an empty first part.
        AddColumns<int, int>({"rows", "part"});
        AddRow("parts and a short last one", 7, 3);
        AddRow("parts ending on a boundary", 6, 3);
        AddRow("one part holds all", 3, 5);
        AddRow("empty", 0, 3);
    }
    void readInParts() {
        QFETCH(int, rows);
        QFETCH(int, part);
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        auto s = db.OpenSession();
        s->Execute("create table w (Id integer, Grp integer, Name varchar(30))");
        // the order the statement asks for is not the order of the keys
        for (int i = 1; i <= rows; ++i) {
            s->Execute(
                "insert into w values (:Id, :G, :N)",
                {DBParam("Id", i), DBParam("G", i % 2), DBParam("N", QString("货%1").arg(i))});
        }
        const QString sql = "select Id, Name from w order by Grp, Id";
        QStringList all;
        {
            // A full Open gives the reference order that the parts are compared against.
            TRecordSet whole(s.get());
            whole.AddField(TFieldKind::WideString, "Name", 30, true, "");
            whole.Open(sql);
            for (whole.First(); !whole.Eof(); whole.Next()) {
                all << whole.Fields(0)->AsString();
            }
        }
        QCOMPARE(all.size(), rows);

        TRecordSet rs(s.get());
        TField* name = rs.AddField(TFieldKind::WideString, "Name", 30, true, "");
        TDataSetModel model(&rs);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // OpenInParts returns the size of the first part, min(rows, part).
        QCOMPARE(rs.OpenInParts(sql, {}, part), qMin(rows, part));
        QCOMPARE(model.canFetchMore(QModelIndex()), rows > part);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        // Row 2 (or 0 when there are no rows) is made current before fetching, to check that
        // fetches keep it.
        rs.SetRecNo(qMin(rows, 2));
        while (model.canFetchMore(QModelIndex())) {
            const int before = model.rowCount();
            model.fetchMore(QModelIndex());
            // Each fetch appends at most one part: with 7 rows in parts of 3 the count goes 3, 6,
            // 7. The insert signal runs from the old count to the new last row.
            QCOMPARE(model.rowCount(), qMin(rows, before + part));
            QCOMPARE(inserts.last().at(1).toInt(), before);
            QCOMPARE(inserts.last().at(2).toInt(), model.rowCount() - 1);
        }
        // Fetching only inserts rows and never resets the model.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(rs.RecNo(), qMin(rows, 2));
        QStringList got;
        for (int r = 0; r < model.rowCount(); ++r) {
            got << model.data(model.index(r, 0)).toString();
        }
        QCOMPARE(got, all);
        // Once every part is read, CanReadMore is false.
        QVERIFY(!rs.CanReadMore());
        if (rows == 0) {
            return;
        }

        // the last row, which the first part does not hold, found by each way of looking
        const QString last = all.last();
        // Each check reopens so that the last row is unread again. Locate, filtering and sorting
        // then read the remaining parts on their own.
        rs.OpenInParts(sql, {}, part);
        QVERIFY(rs.Locate("Name", last));
        QCOMPARE(name->AsString(), last);
        rs.OpenInParts(sql, {}, part);
        rs.SetFilter(QString("Name = '%1'").arg(last));
        rs.SetFiltered(true);
        QCOMPARE(rs.RecordCount(), 1);
        rs.SetFiltered(false);
        QCOMPARE(rs.RecordCount(), rows);
        rs.OpenInParts(sql, {}, part);
        rs.SetSort("Name desc");
        QCOMPARE(rs.RecordCount(), rows);
        rs.SetSort("");
        // a refresh reads the first part again
        rs.OpenInParts(sql, {}, part);
        rs.Refresh();
        // Refresh goes back to the first part only, so more rows can be read again when rows >
        // part.
        QCOMPARE(rs.RecordCount(), qMin(rows, part));
        QCOMPARE(rs.CanReadMore(), rows > part);
    }

    // Each kind of declared field gets the same value whichever way the engine's rows reach the
    // set (the server engine's common columns are read straight from its result, the rest
    // through the driver's values): whole numbers, numbers with decimals rounded into a whole
    // field, money, text, dates and NULL.
    void declaredFieldsReadEveryColumnType() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        auto s = db.OpenSession();
        s->Execute("create table kinds (Seq integer, I integer, B bigint, N numeric(12,4), "
                   "F float, V varchar(30), T timestamp)");
        s->Execute("insert into kinds values (1, 7, 5000000000, 12.345, 2.6, '货物A', "
                   "'2026-01-02 03:04:05')");
        s->Execute("insert into kinds values (2, null, null, null, null, null, null)");
        s->Execute("insert into kinds values (3, -2, -9, 0, -4, 'B', '2025-12-31 23:59:59')");
        TRecordSet rs(s.get());
        TField* i = rs.AddField(TFieldKind::Integer, "I", -1, true, "");
        TField* b = rs.AddField(TFieldKind::Float, "B", -1, true, "");
        TField* n = rs.AddField(TFieldKind::Currency, "N", -1, true, "");
        TField* f = rs.AddField(TFieldKind::Float, "F", -1, true, "");
        TField* fi = rs.AddField(TFieldKind::Integer, "FI", -1, true, "");
        TField* id = rs.AddField(TFieldKind::Float, "IDbl", -1, true, "");
        TField* v = rs.AddField(TFieldKind::WideString, "V", 30, true, "");
        TField* t = rs.AddField(TFieldKind::DateTime, "T", -1, true, "");
        QCOMPARE(rs.Open("select I, B, N, F, F as FI, I as IDbl, V, T from kinds order by Seq"), 3);
        const QList<QVariantList> expected = {
            {7, 5e9, 12.345, 2.6, 3, 7.0, QString("货物A"),
             QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
             QVariant()},
            {-2, -9.0, 0.0, -4.0, -4, -2.0, QString("B"),
             QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))},
        };
        const QList<TField*> fields = {i, b, n, f, fi, id, v, t};
        for (int r = 0; r < expected.size(); ++r) {
            // RecNo is 1-based, hence r + 1.
            rs.SetRecNo(r + 1);
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant got = fields[c]->Value();
                const QVariant want = expected[r][c];
                const QString where = QString("row %1, %2: %3")
                                          .arg(r + 1)
                                          .arg(fields[c]->FieldName(), got.toString());
                // A column must be null exactly where expected; row 2 is all nulls.
                QVERIFY2(got.isNull() == want.isNull(), qPrintable(where));
                if (want.isNull()) {
                    continue;
                }
                // The variant type must match too, so an Integer field has to give an int, not a
                // double.
                QVERIFY2(got.typeId() == want.typeId(), qPrintable(where));
                QVERIFY2(got == want, qPrintable(where));
            }
        }
    }

    // Many rows given up are freed on the freeing thread, but not while rows are read, and all
    // of them in the end.
    void droppedRowsWaitForReading() {
        // All 5000 row values share held. After the reset only the rows keep the int alive, so
        // watch expires only once the rows are freed.
        auto held = std::make_shared<int>(7);
        const std::weak_ptr<int> watch = held;
        QVector<QVector<QVariant>> rows(5000, QVector<QVariant>{QVariant::fromValue(held)});
        held.reset();
        {
            // While a TReadingRows exists the dropped rows must not be freed; the 200 ms wait
            // gives the freeing thread time to run.
            const TReadingRows reading;
            DropRowsLater(std::move(rows));
            QTest::qWait(200);
            QVERIFY(!watch.expired());
        }
        // Once reading has ended, WaitRowsDropped is followed by the int being released.
        WaitRowsDropped();
        QVERIFY(watch.expired());
    }
};

QZ_REGISTER_TEST(RecordSetTest)
#include "RecordSetTest.moc"
