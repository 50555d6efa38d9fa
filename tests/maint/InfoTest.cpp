/*
 * Tests the feedback and error-report windows, label padding, the daily tips window and the OS
 * description. THttpStub is a loopback HTTP server that keeps the body of the request it gets.
 * SetPostUrl points the program's cfg.ini at that server, and FormData pulls the Data field back
 * out of the form body. Prepare saves company details that both windows prefill.
 */
#include "DataRows.h"
#include "MaintFixture.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "admin/Httper.h"
#include "admin/InfoTexts.h"
#include "core/AppInfo.h"
#include "grid/ui/qzCtrls.h"
#include "shell/BuggerFrm.h"
#include "shell/FeedbackFrm.h"
#include "shell/MainFrm.h"
#include "shell/TipsFrm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>

namespace {

// A small HTTP server on the loopback: answers every POST with a fixed body (or closes the
// connection without any answer) and keeps the form it received.
class THttpStub : public QObject {
public:
    // Listens on a free loopback port, which Url reads back. Each new connection's readyRead goes
    // to Read.
    explicit THttpStub(const QByteArray& answer, bool silent = false)
        : m_answer(answer), m_silent(silent) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
        });
    }
    QUrl Url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/feedback").arg(m_server.serverPort()));
    }
    QByteArray Body;

private:
    // Called on every readyRead. Bytes collect in m_request until the full header and the declared
    // body have arrived.
    void Read(QTcpSocket* s) {
        m_request += s->readAll();
        const qsizetype end = m_request.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        qsizetype length = 0;
        for (const QByteArray& line : m_request.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                // Skips the 15 characters of "content-length:", so "Content-Length: 42" gives 42.
                // Without the header the length stays 0.
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        // The 4 skips the blank-line CRLFCRLF. For example, with end 100 and length 20 it waits
        // for 124 bytes.
        if (m_request.size() < end + 4 + length) {
            return;
        }
        Body = m_request.mid(end + 4, length);
        if (m_silent) {
            // Silent mode drops the connection without any response, so the client sees no answer.
            s->abort();
            return;
        }
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                 "Content-Length: " +
                 QByteArray::number(m_answer.size()) + "\r\n\r\n" + m_answer);
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QByteArray m_answer;
    bool m_silent;
    QByteArray m_request;
};

// QSettings writes the value out when ini is destroyed at the end of this function.
void SetPostUrl(const QString& home, const QUrl& url) {
    QSettings ini(QDir(home).filePath("cfg.ini"), QSettings::IniFormat);
    ini.setValue("feedback/PostUrl", url.toString());
}

// The body is form-encoded: pairs split on '&', and the value after "Data=" is percent-decoded.
QString FormData(const QByteArray& body) {
    QString data;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.startsWith("Data=")) {
            data = QUrl::fromPercentEncoding(pair.mid(5));
        }
    }
    return data;
}

} // namespace

class InfoTest : public TMaintTest {
    Q_OBJECT

    void Prepare() override {
        Company->CompanyName = "宁波澜拓贸易有限公司";
        Company->Address = "宁波市中山路1号";
        Company->Zip = "315000";
        Company->Manager = "王经理";
        Company->Tel = "0574-8888";
        Company->SaveCompany();
    }

private slots:

    // The feedback window posts its text as Data; only the answer "ok" is success, another
    // answer is shown, none gives the failure message (also without an address at all).
    void feedbackPost_data() {
        AddColumns<QByteArray, bool, bool, QString>({"answer", "silent", "address", "shown"});
        AddRow("ok", QByteArray("ok"), false, true, ":) 反馈成功！谢谢您的支持！");
        AddRow("no", QByteArray("no"), false, true, "no");
        // The stub aborts without replying, and the window must show its failure text.
        AddRow("nothing", QByteArray(), true, true, "对不起,发送失败");
        // A 200 reply with an empty body also counts as failure.
        AddRow("empty body", QByteArray(), false, true, "对不起,发送失败");
        // No PostUrl is written to cfg.ini, so nothing is sent.
        AddRow("no address set", QByteArray("ok"), false, false, "对不起,发送失败");
    }
    void feedbackPost() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, silent);
        QFETCH(bool, address);
        QFETCH(QString, shown);
        THttpStub server(answer, silent);
        if (address) {
            SetPostUrl(w->Home(), server.Url());
        }
        TPromptGuard prompt;
        TModalScript script;
        script.ThenOn<TFeedbackFrm>([&](TFeedbackFrm& frm) {
            QCOMPARE(frm.edtCompany1->text(), Company->CompanyName);
            QCOMPARE(frm.edtLinkman1->text(), "王经理");
            frm.edtEmail1->setText("a@b.cn");
            // A '&' and a newline in the note. The expected Data shows '&' survives the form
            // encoding and the newline becomes \r\n.
            frm.memNote1->setPlainText("很好用\n希望有库存 & 采购");
            TModalScript::Press(frm, "btnOk1");
        });
        ShowFeedback();
        QCOMPARE(prompt->Texts().size(), 1);
        // Only the start is compared, so any text after the message is ignored.
        QVERIFY2(prompt->LastText().startsWith(shown), qPrintable(prompt->LastText()));
        if (address) {
            const QString data = FormData(server.Body);
            // Labels are right-aligned to 13 characters before ": ", and the note sits between two
            // 45-dash lines.
            QCOMPARE(data, QString("      Company: 宁波澜拓贸易有限公司\r\n"
                                   "      Address: 宁波市中山路1号\r\n"
                                   "          Zip: 315000\r\n"
                                   "      Linkman: 王经理\r\n"
                                   "      LinkTel: 0574-8888\r\n"
                                   "        Email: a@b.cn\r\n"
                                   "         Note: \r\n" +
                                   QString(45, '-') + "\r\n很好用\r\n希望有库存 & 采购\r\n" +
                                   QString(45, '-') + "\r\n"));
        }
    }

    // The error report: labels padded to 19 bytes (two per non-ASCII character), sent as
    // edited; "另存为..." writes the text to a file.
    void errorReport() {
        THttpStub server("ok");
        SetPostUrl(w->Home(), server.Url());
        TPromptGuard prompt;
        TModalScript script;
        const QString saved = w->PathOf("report.txt");
        script.ThenOn<TBuggerFrm>([&](TBuggerFrm& frm) {
            const QStringList lines = frm.memReport1->toPlainText().split('\n');
            QCOMPARE(lines[0], "运行期异常：");
            QCOMPARE(lines[1], QString(41, '='));
            // "ProductName：" is 11 ASCII bytes plus a wide colon counted as 2, which is 13 bytes,
            // so 6 blanks reach 19.
            QCOMPARE(lines[2], "ProductName：      " + ProductTitle());
            QCOMPARE(lines[3], "ProductVersion：   " + Edition() + " " + BuildText());
            // The padded label is 18 characters, so a size above 19 means the description has at
            // least two characters.
            QVERIFY(lines[4].startsWith("OS：               ") && lines[4].size() > 19);
            QCOMPARE(lines[5], "CompanyName：      宁波澜拓贸易有限公司");
            QCOMPARE(lines[8], "ExceptionClass：   EDatabaseError");
            // "ExceptionDescribe：" is 17+2 = 19 bytes, so it gets no padding.
            QCOMPARE(lines[9], "ExceptionDescribe：磁盘已满");
            QVERIFY(lines[10].startsWith("ExceptionTime：    " +
                                         QDate::currentDate().toString("yyyy-MM-dd")));
            QCOMPARE(lines[11], QString(41, '='));
            QCOMPARE(lines.mid(22, 4), QStringList({"电话：", "电子邮件：", "QQ：", "MSN："}));
            // Queued before Save As, so the file prompt returns this path.
            prompt->Answer(saved);
            frm.btnSaveAs1->click();
            // Appended after saving, so it reaches the posted text but not the saved file.
            frm.memReport1->appendPlainText("用户补充");
            TModalScript::Press(frm, "btnOk1");
        });
        ShowErrorReport("磁盘已满", "EDatabaseError");
        QCOMPARE(prompt->LastText(), "\r\n报告成功！我们会尽快处理并与您联系，谢谢！\t");
        const QString sent = FormData(server.Body);
        // The edit control uses \n, but the sent text has \r\n line ends.
        QVERIFY(sent.startsWith("运行期异常：\r\n"));
        QVERIFY(sent.contains("\r\nMSN：\r\n"));
        QVERIFY(sent.endsWith("\r\n用户补充"));
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).contains("ExceptionDescribe：磁盘已满"));
    }

    void padding_data() {
        AddColumns<QString, int>({"label", "blanks"});
        // 2 ASCII bytes plus a 2-byte colon is 4 bytes, so 15 blanks.
        AddRow("ascii and one wide colon", "OS：", 15);
        AddRow("longest label", "ExceptionDescribe：", 0);
        // Four wide characters are 8 bytes, so 11 blanks.
        AddRow("all wide", "电话号码", 11);
    }
    void padding() {
        QFETCH(QString, label);
        QFETCH(int, blanks);
        QCOMPARE(PadToBytes(label, 19), label + QString(blanks, ' '));
    }

    // Every tip can be shown; unchecking the box stores the setting at once, and the next
    // start shows no tips.
    void tips() {
        // Turned on before the main window so the startup actions show the tips window.
        KeyValue2->SetDailyTipPrompt(true);
        w->LogIn("sa");
        TmainFrm main;
        QSet<QString> seen;
        TModalScript script;
        script.ThenOn<TTipsFrm>([&](TTipsFrm& frm) {
            QVERIFY(frm.chkShowTips1->isChecked());
            QVERIFY(frm.memTip1->toPlainText().startsWith("\n\n"));
            // Odd i presses Prior and even i presses Next. The loop ends once every tip has been
            // seen, and 400 presses cap it.
            for (int i = 0; i < 400 && seen.size() < DailyTips().size(); ++i) {
                const QString before = frm.CurrentTip();
                seen << before;
                (i % 2 ? frm.btnPrior1 : frm.btnNext1)->click();
                QVERIFY(frm.CurrentTip() != before);
                // The memo shows two newlines before the current tip.
                QCOMPARE(frm.memTip1->toPlainText(), "\n\n" + frm.CurrentTip());
            }
            frm.chkShowTips1->setChecked(false);
            TModalScript::Press(frm, "btnClose1");
        });
        main.RunStartupActions();
        // Shown lists each modal window the script met, so the tips window appeared exactly once.
        QCOMPARE(script.Shown, QStringList{"TipsFrm"});
        QCOMPARE(seen, QSet<QString>(DailyTips().begin(), DailyTips().end()));
        // A fresh TKeyValue2 reads the stored setting, which proves unchecking saved it at once.
        QVERIFY(!TKeyValue2().DailyTipPrompt());
        main.RunStartupActions();
        // The list is unchanged, so the second start showed no tips.
        QCOMPARE(script.Shown, QStringList{"TipsFrm"});
    }

    void osDescription() {
        const QString os = OsDescription();
        QVERIFY(!os.isEmpty());
        // Either the "Unknown" fallback or text that includes the kernel version.
        QVERIFY2(os == "Unknown" || os.contains(QSysInfo::kernelVersion()), qPrintable(os));
    }
};

QZ_REGISTER_TEST(InfoTest)
#include "InfoTest.moc"
