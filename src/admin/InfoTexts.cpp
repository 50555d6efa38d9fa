/*
 * Builds the fixed texts of the information windows. FeedbackText and ErrorReportText assemble
 * labelled lines that end in CR LF. The error report aligns its values by padding each label with
 * PadToBytes, which counts two bytes for each non-ASCII character. OsDescription joins what
 * QSysInfo reports into one line and falls back to the kernel type when no product name is known.
 */
#include "admin/InfoTexts.h"

#include <QSysInfo>

const QStringList& DailyTips() {
    // The list is built once, on the first call, and returned by reference, so all callers share
    // it.
    static const QStringList tips{
        QStringLiteral("在所有录入和编辑界面中,敲回车可将焦点移到下一个框内"),
        QStringLiteral("编制单据时,在表格中可以按回车跳入下一个编辑框内,提高录入效率"),
        QStringLiteral("个人桌面上的功能图标可以自由拖动并具有记忆功能"),
        QStringLiteral("在所有窗体上按F1键可打开相应的帮助"),
        QStringLiteral("在所有模式窗体中,按ESC键相当于按“取消”按纽退出该窗体"),
        QStringLiteral("一般的表格都可以隐藏或显示某列,调整各列宽度及前后位置,并可以保存下来"),
        QStringLiteral("所有业务都可以自定义打印，请点开“打印设计”来操作"),
        QStringLiteral("所有表格内的数据都可以导出到Excel、网页等格式文件")};
    return tips;
}

QString FeedbackText(const RFeedback& f) {
    const QString crlf = QStringLiteral("\r\n");
    const QString rule = QString(45, QLatin1Char('-'));
    QString t;
    t += QStringLiteral("      Company: ") + f.Company + crlf;
    t += QStringLiteral("      Address: ") + f.Address + crlf;
    t += QStringLiteral("          Zip: ") + f.Zip + crlf;
    t += QStringLiteral("      Linkman: ") + f.Linkman + crlf;
    t += QStringLiteral("      LinkTel: ") + f.LinkTel + crlf;
    t += QStringLiteral("        Email: ") + f.Email + crlf;
    t += QStringLiteral("         Note: ") + crlf;
    t += rule + crlf;
    QString note = f.Note;
    // Turning CR LF into LF first and then splitting on LF makes any mix of line ends come out as
    // CR LF: "a\r\nb\nc" becomes "a\r\nb\r\nc".
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t += note.split(QLatin1Char('\n')).join(crlf) + crlf;
    t += rule + crlf;
    return t;
}

QString PadToBytes(const QString& text, int bytes) {
    int n = 0;
    for (const QChar c : text) {
        // Unlike TCompany::AnsiLength, a surrogate pair counts 2+2 here. Text already at or past
        // the width is returned unchanged and is never cut.
        n += c.unicode() < 0x80 ? 1 : 2;
    }
    return n >= bytes ? text : text + QString(bytes - n, QLatin1Char(' '));
}

QString ErrorReportText(const RErrorReport& r) {
    const QString crlf = QStringLiteral("\r\n");
    const QString equals = QString(41, QLatin1Char('='));
    const QString dashes = QString(41, QLatin1Char('-'));
    auto line = [&](const char* label, const QString& value) {
        // Example: "OS：" is two ASCII letters plus a full-width colon, 2+2 = 4 bytes, so 15 blanks
        // follow it.
        return PadToBytes(QString::fromUtf8(label), 19) + value + crlf;
    };
    QString t = QStringLiteral("运行期异常：") + crlf + equals + crlf;
    t += line("ProductName：", r.ProductName);
    t += line("ProductVersion：", r.ProductVersion);
    t += line("OS：", r.OS);
    t += line("CompanyName：", r.CompanyName);
    t += line("ActiveForm：", r.ActiveForm);
    t += line("ActiveControl：", r.ActiveControl);
    t += line("ExceptionClass：", r.ExceptionClass);
    t += line("ExceptionDescribe：", r.ExceptionDescribe);
    t += line("ExceptionTime：", r.ExceptionTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    t += equals + crlf + crlf;
    t += QStringLiteral("请您选择描述以下问题：") + crlf + dashes + crlf;
    t += QStringLiteral("1.出现以异常时,您曾做过哪些操作?") + crlf;
    t += QStringLiteral("2.您认为是什么原因导致此异常的发生?") + crlf;
    t += QStringLiteral("3.此异常是否经常发生,是否有规律性?") + crlf;
    t += QStringLiteral("4.以及其他您需要描述的问题：") + crlf + crlf;
    t += QStringLiteral("请留下联系方式,以便我们能及时与您联系并请教：") + crlf + dashes + crlf;
    t += QStringLiteral("电话：") + crlf + QStringLiteral("电子邮件：") + crlf +
         QStringLiteral("QQ：") + crlf + QStringLiteral("MSN：") + crlf;
    return t;
}

QString OsDescription() {
    QString name = QSysInfo::prettyProductName().trimmed();
    // A product name of "unknown", in any letter case, counts as none, so the kernel type stands
    // in for it below.
    if (name.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0) {
        name.clear();
    }
    const QString version = QSysInfo::productVersion().trimmed();
    const QString kernel = QSysInfo::kernelVersion().trimmed();
    if (name.isEmpty() && kernel.isEmpty()) {
        return QStringLiteral("Unknown");
    }
    // With no product name, an empty version and kernel K, the result is "<kernel type> Kernel
    // <kernel type> K", with the type appearing twice.
    QString text = name.isEmpty() ? QSysInfo::kernelType() : name;
    if (!version.isEmpty() && version != QLatin1String("unknown")) {
        text += QStringLiteral(" Version ") + version;
    }
    if (!kernel.isEmpty()) {
        text += QStringLiteral(" Kernel %1 %2").arg(QSysInfo::kernelType(), kernel);
    }
    return text;
}
