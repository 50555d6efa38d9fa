/*
 * Tests outlay bills: how the window's direction list maps to Sign, which rows TOutlaySet returns
 * for each search field, how TOutlayFinder walks its result, and which missing entries SaveCheck
 * reports. SaveSamples stores fourteen outlays in a fixed order, each marked by its note. An
 * expected result is therefore a list of notes in save order, and the samples take Ids 1 to 14, as
 * the finder case shows with 13 and 14.
 */
#include "DataRows.h"
#include "FinanceFixture.h"
#include "TestRegistry.h"
#include "finance/OutlaySet.h"

#include <QTest>

class OutlayTest : public QObject {
    Q_OBJECT

    TFinanceFixture f;

    // Outlays that differ in one thing each from the standard one (OutlayOf), by their note.
    void SaveSamples() {
        TOutlayBill bill(f.S.get(), &f.Wang);
        // A failing QVERIFY here only leaves the lambda, so the test is marked failed and later
        // samples are still saved.
        auto save = [&](const QString& note, const std::function<void(ROutlay&)>& change) {
            ROutlay r = OutlayOf(f.Day(2012, 5, 10), 150, 1);
            r.Note = note;
            change(r);
            bill.PrepareSave(r);
            QVERIFY(bill.SaveBill(r));
        };
        save("std", [](ROutlay&) {});
        save("99.99", [](ROutlay& r) { r.Fund = 99.99; });
        save("100", [](ROutlay& r) { r.Fund = 100; });
        save("199.99", [](ROutlay& r) { r.Fund = 199.99; });
        save("200", [](ROutlay& r) { r.Fund = 200; });
        save("minus", [](ROutlay& r) { r.Sign = -1; });
        save("item2", [](ROutlay& r) { r.ItemId = 2; });
        save("bank2", [](ROutlay& r) { r.BankId = 2; });
        save("client2", [](ROutlay& r) { r.ClientId = 2; });
        save("handman2", [](ROutlay& r) { r.HandmanId = 2; });
        save("saleman1", [](ROutlay& r) { r.SalemanId = 1; });
        // Without HouseId, this is the one sample that the department search leaves out.
        save("nodept", [](ROutlay& r) { r.HouseId.reset(); });
        // At 22:00 on the last day, so a search up to May 31 must take in the whole day;
        // all.mid(0, 13) drops only jun1.
        save("may31", [](ROutlay& r) { r.BizDate = QDateTime(QDate(2012, 5, 31), QTime(22, 0)); });
        save("jun1", [](ROutlay& r) { r.BizDate = TFinanceFixture::Day(2012, 6, 1); });
    }

private slots:
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    // The window's direction list reads -1 when nothing is chosen, and such an outlay is
    // stored as 减少.
    void anOutlayWithoutDirectionIsStoredAsMinusOne() {
        QCOMPARE(OutlaySigns().size(), 2);
        QCOMPARE(OutlaySigns()[0].Text, QStringLiteral("增加"));
        QCOMPARE(OutlaySigns()[1].Text, QStringLiteral("减少"));
        // Index 0 is 增加 (+1) and index 1 is 减少 (-1). Index -1, nothing chosen, also gives -1, and
        // Sign 0 has no index.
        QCOMPARE(OutlaySignAt(0), 1);
        QCOMPARE(OutlaySignAt(1), -1);
        QCOMPARE(OutlaySignAt(-1), -1);
        QCOMPARE(OutlaySignIndex(-1), 1);
        QCOMPARE(OutlaySignIndex(0), -1);

        TOutlayBill bill(f.S.get(), &f.Wang);
        ROutlay r;
        // NewBill leaves Sign at 0, neither direction. SaveBill then stores it as -1, the same as
        // an empty choice in the list.
        bill.NewBill(r);
        QCOMPARE(r.Sign, 0);
        r.ItemId = 1;
        r.ClientId = 1;
        r.BankId = 1;
        r.HandmanId = 1;
        r.Fund = 50;
        QVERIFY(TOutlayBill::SaveCheck(r).isEmpty()); // the direction is not required
        QVERIFY(bill.SaveBill(r));
        QCOMPARE(r.Sign, -1);
        QCOMPARE(f.S->ScalarValue(QStringLiteral("select Sign from outlay where Id=%1").arg(r.Id))
                     .toInt(),
                 -1);
    }

    void listCriteria_data() {
        AddColumns<QString, QVariant, QStringList>({"field", "value", "notes"});
        const QStringList all{"std",      "99.99",  "100",   "199.99",  "200",
                              "minus",    "item2",  "bank2", "client2", "handman2",
                              "saleman1", "nodept", "may31", "jun1"};
        QStringList plus = all;
        plus.removeOne("minus");
        // With 150 as the standard amount, the range keeps 100 and 199.99 and drops 99.99 and 200:
        // the lower bound is included, the upper one is not.
        QStringList inRange = all; // the standard amount is 150
        inRange.removeOne("99.99");
        inRange.removeOne("200");
        AddRow("amount from 100, below 200", "Fund1+Fund2", QVariant(), inRange);
        AddRow("decrease", "SignId", QVariant(-1), QStringList{"minus"});
        AddRow("increase", "SignId", QVariant(1), plus);
        AddRow("either direction", "SignId", QVariant(0), all);
        AddRow("item", "ItemId", QVariant(2), QStringList{"item2"});
        AddRow("account", "BankId", QVariant(2), QStringList{"bank2"});
        AddRow("client", "ClientId", QVariant(2), QStringList{"client2"});
        AddRow("handler", "HandmanId", QVariant(2), QStringList{"handman2"});
        AddRow("salesman", "SalemanId", QVariant(1), QStringList{"saleman1"});
        // all.mid(0, 11) runs from std to saleman1, so only nodept, whose HouseId is empty, falls
        // out.
        AddRow("department", "DeptId", QVariant(1),
               QStringList(all.mid(0, 11) + QStringList{"may31", "jun1"}));
        // 杭州 is part of client 2's name, yet every sample is returned, because the name field is
        // not searched.
        AddRow("names are not criteria", "ClientName", QVariant("杭州"), all);
        AddRow("to the end of May", "BizDate2", QVariant(f.Day(2012, 5, 31)),
               QStringList(all.mid(0, 13)));
        AddRow("from June", "BizDate1", QVariant(f.Day(2012, 6, 1)), QStringList{"jun1"});
    }
    void listCriteria() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, notes);
        SaveSamples();
        TOutlaySet set(f.S.get());
        // The amount range is two fields set together, so it cannot go through the single field
        // named in the row.
        if (field == "Fund1+Fund2") {
            set.Where->Fund1Fld->SetValue(100.0);
            set.Where->Fund2Fld->SetValue(200.0);
        } else {
            set.Where->FieldByName(field)->SetValue(value);
        }
        // Search returns the row count. Rows then come in save order, so the notes match the
        // expected list exactly.
        QCOMPARE(set.Search(), notes.size());
        QStringList found;
        for (set.First(); !set.Eof(); set.Next()) {
            found << set.NoteFld->AsString();
        }
        QCOMPARE(found, notes);
    }

    void listFindsByCodeAndShowsNamesAndWords() {
        SaveSamples();
        TOutlaySet set(f.S.get());
        // Code 0003 finds only the third sample, note 100. Its amount reads 壹佰元整 in words, and the
        // names come from the fixture's master data, with salesman 2 being 李四.
        set.Where->CodeFld->SetValue(QStringLiteral("0003"));
        QCOMPARE(set.Search(), 1);
        QCOMPARE(set.NoteFld->AsString(), QStringLiteral("100"));
        QCOMPARE(set.FundCnCalcFld->AsString(), QStringLiteral("壹佰元整"));
        QCOMPARE(set.ItemNameFld->AsString(), QStringLiteral("差旅费"));
        QCOMPARE(set.BankNameFld->AsString(), QStringLiteral("现金"));
        QCOMPARE(set.ClientNameFld->AsString(), QStringLiteral("宁波东海电子"));
        QCOMPARE(set.HandmanNameFld->AsString(), QStringLiteral("张三"));
        QCOMPARE(set.HouseNameFld->AsString(), QStringLiteral("销售一部"));
        QCOMPARE(set.SalemanNameFld->AsString(), QStringLiteral("李四"));
        QCOMPARE(set.BillmanFld->AsString(), QStringLiteral("wang"));
    }

    void finderIsFalseBeforeASearchThenWalksItsList() {
        TOutlayFinder finder(f.S.get());
        IBillFinder& find = finder;
        int id = -3;
        // Before any Find, the walk methods return false and leave id untouched at -3.
        QVERIFY(!find.NextRow(id));
        QVERIFY(!find.PriorRow(id));
        QVERIFY(!find.CurrentRow(id));
        QCOMPARE(id, -3);
        SaveSamples();
        finder.Where->ItemIdFld->SetValue(2); // cleared by Find
        // Both dates are included, so the range finds may31 and jun1 whatever their item: Ids 13
        // and 14, with the earliest as the current row.
        QCOMPARE(find.Find(QDate(2012, 5, 31), true, QDate(2012, 6, 1), true), 2);
        QVERIFY(find.CurrentRow(id));
        QCOMPARE(id, 13);
        QVERIFY(find.NextRow(id));
        QCOMPARE(id, 14);
        // NextRow on the last row still returns true and stays at 14.
        QVERIFY(find.NextRow(id));
        QCOMPARE(id, 14);
        QVERIFY(find.PriorRow(id));
        QCOMPARE(id, 13);
    }

    void checksBeforeSaving_data() {
        AddColumns<int, int, int, int, QString>({"item", "client", "bank", "handman", "expected"});
        AddRow("complete", 1, 1, 1, 1, "");
        // Missing entries are named in a fixed order: item, client, account, handler.
        AddRow("nothing", 0, 0, 0, 0, "\r\n必须填写以下项目: 项目, 相关客户, 帐户, 经手人");
        AddRow("-1 means not chosen", 1, -1, -1, 1, "\r\n必须填写以下项目: 相关客户, 帐户");
        AddRow("handler", 1, 1, 1, 0, "\r\n必须填写以下项目: 经手人");
    }
    void checksBeforeSaving() {
        QFETCH(int, item);
        QFETCH(int, client);
        QFETCH(int, bank);
        QFETCH(int, handman);
        QFETCH(QString, expected);
        ROutlay r; // no direction, amount, salesman or department needed
        // Only 0 becomes an empty key. -1 is kept as it is, so SaveCheck itself must treat it as
        // not chosen.
        auto key = [](int v) { return v == 0 ? NInt() : NInt(v); };
        r.ItemId = key(item);
        r.ClientId = key(client);
        r.BankId = key(bank);
        r.HandmanId = key(handman);
        QCOMPARE(TOutlayBill::SaveCheck(r), expected);
    }
};

QZ_REGISTER_TEST(OutlayTest)
#include "OutlayTest.moc"
