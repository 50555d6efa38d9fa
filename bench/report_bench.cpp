// The report engine on a 1,000-line delivery note with the ready template: laying it out
// (two passes), and laying it out and writing it as PDF, .xlsx and PNG pages.
#include "BenchUtil.h"
#include "admin/Settings.h"
#include "data/ClientDataSet.h"
#include "reports/ReadyTemplates.h"
#include "reports/Rep.h"
#include "reports/ReportExport.h"
#include "sales/SaledlSet.h"

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// Builds a one-row in-memory head for the delivery note: each of the fourteen fields is declared
// first, then the data set is created and a single row appended and posted. TotalFund stays empty
// here because main writes the sum of the lines into it afterwards.
std::unique_ptr<TQzClientDataSet> Head() {
    auto head = std::make_unique<TQzClientDataSet>();
    using K = TFieldKind;
    const QList<std::pair<K, QString>> fields{
        {K::WideString, "Code"},        {K::WideString, "OldCode"},
        {K::DateTime, "BizDate"},       {K::WideString, "ClientName"},
        {K::WideString, "SalemanName"}, {K::WideString, "HouseName"},
        {K::WideString, "TypeName"},    {K::Currency, "TotalFund"},
        {K::Currency, "DiscountFund"},  {K::Currency, "Transcosts"},
        {K::WideString, "Conveyancer"}, {K::WideString, "Billman"},
        {K::WideString, "Checkman"},    {K::WideString, "Note"}};
    for (const auto& [kind, name] : fields) {
        // The same string is passed as the field's name and its caption, so the template can find
        // each field by the name in this list.
        head->AddFieldDef(kind, name, name, true, 50);
    }
    // CreateDataSet has to follow every AddFieldDef and come before Append, because the row can
    // only be added once the fields exist.
    head->CreateDataSet();
    head->Append();
    head->FieldByName("Code")->SetValue("CG12030001");
    head->FieldByName("BizDate")->SetValue(QDateTime(QDate(2012, 3, 5), QTime(0, 0)));
    head->FieldByName("ClientName")->SetValue(QStringLiteral("宁波东海电子有限公司"));
    head->FieldByName("SalemanName")->SetValue(QStringLiteral("张三"));
    head->FieldByName("HouseName")->SetValue(QStringLiteral("销售一部"));
    head->FieldByName("TypeName")->SetValue(QStringLiteral("销售"));
    head->FieldByName("Billman")->SetValue("wang");
    head->Post();
    return head;
}

// Makes n delivery lines whose values repeat in cycles, and adds every line's Fund into *total.
// For i=1 this gives code W00001, quantity 2, price 0.10 and fund 0.2.
std::unique_ptr<TSaledlSet> Lines(int n, double* total) {
    RSaledls lines;
    *total = 0;
    for (int i = 1; i <= n; ++i) {
        RSaledl l;
        l.WareCode = QStringLiteral("W%1").arg(i % 500, 5, 10, QLatin1Char('0'));
        l.WareName = QStringLiteral("贴片电阻 %1K").arg(i % 97);
        // every tenth line has a long specification that wraps
        l.WarePartNo = i % 10 == 0 ? QStringLiteral("0805 1% 精度 编带包装 每盘五千只 回流焊")
                                   : QStringLiteral("0805");
        l.UnitName = QStringLiteral("只");
        l.UnitRate = 1;
        // Quantities cycle through 1 to 50 and prices through 0.05 to 2.00 in steps of 0.05, so
        // the figures are varied but stay small.
        l.Qty = double(i % 50 + 1);
        l.Price = 0.05 * (i % 40 + 1);
        l.Discount = 1.0;
        // Fund is quantity times price and leaves out Discount, which is 1.0 on every line anyway.
        l.Fund = *l.Qty * *l.Price;
        *total += *l.Fund;
        lines << l;
    }
    auto set = std::make_unique<TSaledlSet>();
    set->SetAsDatas(lines);
    return set;
}

} // namespace

// Sets the platform to offscreen before the QGuiApplication is built, so the report engine can
// draw pages without a display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Here the engine name only labels the printed figures; this benchmark never opens a database.
    const QString engine = qEnvironmentVariable("QZ_BENCH_ENGINE", "sqlite");
    QtyFormat = DecimalFormat(2);
    PriceFormat = DecimalFormat(2);
    auto head = Head();
    double total = 0;
    auto lines = Lines(1000, &total);
    // Fills in TotalFund only now, once Lines has added up the 1,000 funds, so the head total
    // matches its lines.
    head->Edit();
    head->FieldByName("TotalFund")->SetValue(total);
    head->Post();
    TRep job;
    job.AddValue(QStringLiteral("u_Company"), QStringLiteral("杭州澜拓电子贸易有限公司"));
    job.SetDataSets({head.get(), lines.get()});
    job.SetTemplate(ReadyTemplate(1));
    // The exported files go into this temporary directory, which is deleted together with its
    // files when it goes out of scope at the end of main.
    QTemporaryDir dir;

    int pages = 0;
    // Each run calls Prepare again, so every run repeats the whole layout. pages keeps the page
    // count from the last run and is printed at the end.
    const double layout = MedianMs([&] { pages = job.Prepare().PageCount(); });
    PrintBench("report_layout_1000_lines", engine, layout, -1);
    // Each export figure includes its own Prepare, so the cost of writing a format alone is
    // roughly that figure minus the layout figure.
    const double pdf = MedianMs(
        [&] { TRptExport::ToPdf(job.Prepare(), dir.filePath("delivery.pdf"), "销售发货单"); });
    PrintBench("report_pdf_1000_lines", engine, pdf, -1);
    const double xlsx =
        MedianMs([&] { TRptExport::ToXlsx(job.Prepare(), dir.filePath("delivery.xlsx")); });
    PrintBench("report_xlsx_1000_lines", engine, xlsx, -1);
    // Timed over three runs only, since it writes one image file per page.
    const double png = MedianMs(
        [&] { TRptExport::ToImages(job.Prepare(), dir.filePath("png"), "page", "png", 100); }, 3);
    PrintBench("report_png_1000_lines", engine, png, -1);
    std::fprintf(stderr, "report_bench: %d pages\n", pages);
    return 0;
}
