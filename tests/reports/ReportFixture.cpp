/*
 * Builds in-memory data sets and fixed renders for the report tests, and compares text dumps with
 * golden files. MakeTable turns "Name:kind" specs into field definitions, creates the set, appends
 * the rows and goes back to the first. MakeBillHead and MakeBillLines feed it fixed rows.
 * RenderFixed pins the clock so dates in the output repeat, and MatchesGolden either rewrites the
 * golden file or reports the first line that differs.
 */
#include "ReportFixture.h"

#include <QDir>
#include <QFile>

std::unique_ptr<TQzClientDataSet> MakeTable(const QStringList& fields,
                                            const QList<QVariantList>& rows) {
    auto ds = std::make_unique<TQzClientDataSet>();
    for (const QString& spec : fields) {
        // Split at the first colon: "Qty:f" gives Qty and f; a spec with no colon gives an empty
        // kind and stays WideString.
        const QString name = spec.section(QLatin1Char(':'), 0, 0);
        const QString kind = spec.section(QLatin1Char(':'), 1, 1);
        TFieldKind k = TFieldKind::WideString;
        if (kind == QLatin1String("i")) {
            k = TFieldKind::Integer;
        } else if (kind == QLatin1String("f")) {
            k = TFieldKind::Float;
        } else if (kind == QLatin1String("m")) {
            k = TFieldKind::Currency;
        } else if (kind == QLatin1String("d")) {
            k = TFieldKind::DateTime;
        }
        ds->AddFieldDef(k, name, name, true, 40);
    }
    ds->CreateDataSet();
    for (const QVariantList& row : rows) {
        ds->Append();
        // Values past the field count are ignored, and a short row leaves its later fields unset.
        for (int i = 0; i < row.size() && i < ds->FieldCount(); ++i) {
            ds->Fields(i)->SetValue(row[i]);
        }
        ds->Post();
    }
    // Back to the first record so readers start at row one, not at the last row appended.
    ds->First();
    return ds;
}

std::unique_ptr<TQzClientDataSet> MakeBillHead() {
    return MakeTable({"Code", "BizDate:d", "ClientName", "SalemanName", "TotalFund:m", "Billman",
                      "Checkman", "Note"},
                     {{"CG12030001", QDateTime(QDate(2012, 3, 5), QTime(0, 0)), "东方电子有限公司",
                       "李明", 0.0, "王芳", "张伟", "月底前送达"}});
}

std::unique_ptr<TQzClientDataSet> MakeBillLines(int n) {
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i) {
        rows << QVariantList{QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0')),
                             QStringLiteral("电阻 %1K").arg(i),
                             "个",
                             double(i),
                             1.5,
                             i * 1.5};
    }
    return MakeTable({"WareCode", "WareName", "UnitName", "Qty:f", "Price:f", "Fund:m"}, rows);
}

TPreparedReport RenderFixed(const TRptTemplate& t, const TRptDataSource& source,
                            QStringList* warnings) {
    TRptRenderer r(t, source);
    // A fixed time keeps date and time texts in the output the same on every run.
    r.SetNow(QDateTime(QDate(2012, 3, 5), QTime(10, 30)));
    TPreparedReport out = r.Render();
    if (warnings) {
        *warnings = r.Warnings();
    }
    return out;
}

bool MatchesGolden(const QString& name, const QString& dump, QString* message) {
    const QString path = QStringLiteral(QZ_FIXTURES_DIR "/reports/%1.txt").arg(name);
    // Only the value 1 switches to writing; the dump is then stored and accepted without any
    // comparison.
    if (qEnvironmentVariableIntValue("QZ_UPDATE_GOLDEN") == 1) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *message = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
        f.write(dump.toUtf8());
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *message =
            QStringLiteral("no expected dump %1 (run with QZ_UPDATE_GOLDEN=1 once)").arg(path);
        return false;
    }
    const QString expected = QString::fromUtf8(f.readAll());
    if (expected == dump) {
        return true;
    }
    // On a mismatch the actual dump goes to the temp folder as <name>.actual.txt; if it cannot be
    // opened the message still names the path.
    const QString actualPath = QDir::temp().filePath(QStringLiteral("%1.actual.txt").arg(name));
    QFile a(actualPath);
    if (a.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        a.write(dump.toUtf8());
    }
    const QStringList e = expected.split(QLatin1Char('\n'));
    const QStringList d = dump.split(QLatin1Char('\n'));
    // Runs to the longer of the two; value(i) past the end gives an empty string, so an extra line
    // counts as a difference. Only the first difference is reported.
    for (int i = 0; i < qMax(e.size(), d.size()); ++i) {
        if (e.value(i) != d.value(i)) {
            *message = QStringLiteral("%1 line %2:\n expected: %3\n   actual: %4\n(full dump: %5)")
                           .arg(name)
                           .arg(i + 1)
                           .arg(e.value(i), d.value(i), actualPath);
            break;
        }
    }
    return false;
}
