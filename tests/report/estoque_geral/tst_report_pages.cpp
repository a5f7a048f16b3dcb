// The pages of EST03 as a reader meets them, end to end: est03-report over a
// generated demo database, read back from the PDF with pdftotext. Continued
// groups name themselves at the top of each page, no group header ends a
// page, long filter values stop before the next caption, rows stand as close
// as the design puts them, and a terminal sees the pages counted.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace
{
constexpr double kPtPerMm = 72.0 / 25.4;
constexpr double kMargin = 6.35;

QString bin(const char *tool) { return qEnvironmentVariable("EST03_BIN_DIR") + QLatin1Char('/') + QLatin1String(tool); }

struct Word
{
    double xMin, yMin, xMax, yMax;
    QString text;
};

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr, QString *err = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(300000))
        return QString();
    if (exitCode)
        *exitCode = p.exitCode();
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The body lines of each page: under the column captions, above the page footer.
QList<QStringList> bodies(const QString &layoutText)
{
    QList<QStringList> out;
    for (const QString &page : layoutText.split(QChar(u'\f'), Qt::SkipEmptyParts)) {
        QStringList lines;
        bool inBody = false;
        for (const QString &raw : page.split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.startsWith(QStringLiteral("KELTRANO Software")))
                break;
            if (inBody && !line.isEmpty())
                lines << line;
            if (line.startsWith(QStringLiteral("Produto")) && line.endsWith(QStringLiteral("Média")))
                inBody = true;
        }
        if (inBody)
            out << lines;
    }
    return out;
}

QList<QList<Word>> wordsByPage(const QString &pdf)
{
    QList<QList<Word>> pages;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const QString &page : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1)) {
        QList<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            words << Word{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(), text};
        }
        pages << words;
    }
    return pages;
}

QString longest(const QString &db, const char *sql)
{
    sqlite3 *h = nullptr;
    QString out;
    if (sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}
}

class TestReportPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void continuedGroupsNameThemselves_data();
    void continuedGroupsNameThemselves();
    void longValuesStopBeforeTheNextCaption_data();
    void longValuesStopBeforeTheNextCaption();
    void summaryRowsStandAtTheirPitch_data();
    void summaryRowsStandAtTheirPitch();
    void terminalSeesThePagesCounted();
    void columnCaptionsPrintWhole_data();
    void columnCaptionsPrintWhole();

private:
    QString report(const QStringList &args);
    QTemporaryDir m_dir;
    QString m_db;
};

void TestReportPages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    int code = -1;
    QString err;
    run(bin("est03-demo-db"), {QStringLiteral("--out"), m_db, QStringLiteral("--labels"), QStringLiteral("5000"), QStringLiteral("--seed"),
                               QStringLiteral("1")},
        &code, &err);
    QVERIFY2(code == 0, qPrintable(err));
}

QString TestReportPages::report(const QStringList &args)
{
    static int n = 0;
    const QString pdf = m_dir.filePath(QStringLiteral("r%1.pdf").arg(++n));
    int code = -1;
    QString err;
    run(bin("est03-report"), QStringList{QStringLiteral("--db"), m_db} + args + QStringList{QStringLiteral("--pdf"), pdf}, &code, &err);
    if (code != 0) {
        qWarning("est03-report failed: %s", qPrintable(err));
        return QString();
    }
    return pdf;
}

void TestReportPages::continuedGroupsNameThemselves_data()
{
    QTest::addColumn<QString>("quebra");
    QTest::addColumn<QString>("header");    // how a group header line begins
    QTest::addColumn<QString>("inner");     // an inner group's header line, if any
    QTest::newRow("contract") << "1" << "Contrato " << QString();
    QTest::newRow("family and group (kept together)") << "9" << "Família:" << "Grupo:";
    QTest::newRow("chamber") << "5" << "Câmara " << QString();
}

void TestReportPages::continuedGroupsNameThemselves()
{
    QFETCH(QString, quebra);
    QFETCH(QString, header);
    QFETCH(QString, inner);
    const QString pdf = report({QStringLiteral("--quebra"), quebra, QStringLiteral("--layout"), QStringLiteral("analitico")});
    QVERIFY(!pdf.isEmpty());
    const QList<QStringList> pages = bodies(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    QVERIFY2(pages.size() >= 8, "the report must run over several pages");
    const auto isHeader = [&](const QString &line) { return line.startsWith(header) || (!inner.isEmpty() && line.startsWith(inner)); };
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList &lines = pages[p];
        QVERIFY2(!lines.isEmpty(), qPrintable(QStringLiteral("page %1 has no rows").arg(p + 1)));
        // Every page opens with the group it shows, also where the group began on an earlier page.
        QVERIFY2(lines.first().startsWith(header), qPrintable(QStringLiteral("page %1 opens with: %2").arg(p + 1).arg(lines.first())));
        if (!inner.isEmpty())
            QVERIFY2(lines.value(1).startsWith(inner), qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(lines.value(1))));
        // No header is left alone at the foot of a page.
        QVERIFY2(!isHeader(lines.last()), qPrintable(QStringLiteral("page %1 ends with: %2").arg(p + 1).arg(lines.last())));
        // A group value is named once on a page.
        QStringList named;
        for (const QString &l : lines)
            if (l.startsWith(header))
                named << l.simplified();
        QCOMPARE(QSet<QString>(named.begin(), named.end()).size(), named.size());
    }
}

void TestReportPages::longValuesStopBeforeTheNextCaption_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("next");   // the caption on the same line to the right
    QTest::addColumn<bool>("cut");       // longer than the room up to that caption
    QTest::newRow("contract") << "--contrato"
                              << "SELECT ID_ORDEM_VENDA FROM NUVRA_VEN__ORDEM_VENDA ORDER BY LENGTH(DESCRICAO) DESC, ID_ORDEM_VENDA LIMIT 1"
                              << "Contrato:" << "Almoxarifado:" << true;
    QTest::newRow("product") << "--produto"
                             << "SELECT CODIGO_PRODUTO FROM NUVRA_VEN__PRODUTO ORDER BY LENGTH(DESCRICAO) DESC, CODIGO_PRODUTO LIMIT 1"
                             << "Produto:" << "Espécie" << false;
}

void TestReportPages::longValuesStopBeforeTheNextCaption()
{
    QFETCH(QString, option);
    QFETCH(QString, sql);
    QFETCH(QString, caption);
    QFETCH(QString, next);
    QFETCH(bool, cut);
    const QString code = longest(m_db, sql.toUtf8().constData());
    QVERIFY(!code.isEmpty());
    const QString pdf = report({QStringLiteral("--quebra"), QStringLiteral("1"), option, code});
    QVERIFY(!pdf.isEmpty());
    const QList<Word> words = wordsByPage(pdf).value(0);
    const auto at = std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text == caption; });
    QVERIFY(at != words.end());
    const auto right = std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text == next && qAbs(w.yMin - at->yMin) < 1; });
    QVERIFY2(right != words.end(), "the caption beside the value must print");
    // The value may use the blank part of the right-hand caption's frame (the
    // caption is right-aligned in it) but stops half a millimetre before its text.
    QStringList value;
    const Word *last = nullptr;
    for (const Word &w : words)
        if (qAbs(w.yMin - at->yMin) < 1 && w.xMin > at->xMax && w.xMax < right->xMin) {
            value << w.text;
            last = &w;
        }
    QVERIFY(last);
    QVERIFY2(last->xMax <= right->xMin - 0.5 * kPtPerMm + 0.5,
             qPrintable(QStringLiteral("%1 ends at %2 pt, %3 at %4 pt").arg(value.join(' ')).arg(last->xMax).arg(next).arg(right->xMin)));
    QVERIFY2(value.join(' ').startsWith(code + QStringLiteral(" - ")), qPrintable(value.join(' ')));
    QCOMPARE(last->text.endsWith(QChar(0x2026)), cut);
}

void TestReportPages::summaryRowsStandAtTheirPitch_data()
{
    QTest::addColumn<QString>("quebra");
    // Label lists hidden in the summary layout give their room back: 4 mm rows as in the line report.
    QTest::newRow("chamber") << "5";
    QTest::newRow("production date") << "2";
    QTest::newRow("line") << "0";
}

void TestReportPages::summaryRowsStandAtTheirPitch()
{
    QFETCH(QString, quebra);
    const QString pdf = report({QStringLiteral("--quebra"), quebra, QStringLiteral("--layout"), QStringLiteral("sintetico")});
    QVERIFY(!pdf.isEmpty());
    // The lines of quantities of the first page's body, top to bottom.
    QList<double> tops;
    static const QRegularExpression number(QStringLiteral("^[\\d.,]+$"));
    for (const Word &w : wordsByPage(pdf).value(0))
        if (w.xMin > (kMargin + 85.0) * kPtPerMm && w.yMin > 200 && number.match(w.text).hasMatch()
            && (tops.isEmpty() || w.yMin > tops.last() + 1))
            tops << w.yMin;
    QVERIFY(tops.size() >= 10);
    QMap<int, int> pitches;   // in tenths of a millimetre
    for (int i = 1; i < tops.size(); ++i)
        ++pitches[qRound((tops[i] - tops[i - 1]) / kPtPerMm * 10)];
    int common = 0;
    for (auto it = pitches.begin(); it != pitches.end(); ++it)
        if (it.value() > pitches.value(common))
            common = it.key();
    QCOMPARE(common, 40);
}

void TestReportPages::terminalSeesThePagesCounted()
{
    const QString pdf = m_dir.filePath(QStringLiteral("tty.pdf"));
    const QStringList args{QStringLiteral("--db"), m_db, QStringLiteral("--quebra"), QStringLiteral("1"), QStringLiteral("--layout"),
                           QStringLiteral("analitico"), QStringLiteral("--pdf"), pdf};
    // On a terminal (script gives the tool one): the count of pages laid out, rewritten in place.
    QStringList quoted;
    for (const QString &a : QStringList{bin("est03-report")} + args)
        quoted << QStringLiteral("'%1'").arg(a);
    int code = -1;
    const QString tty = run(QStringLiteral("script"), {QStringLiteral("-qec"), quoted.join(QLatin1Char(' ')), QStringLiteral("/dev/null")}, &code);
    QCOMPARE(code, 0);
    const int pages = run(QStringLiteral("pdfinfo"), {pdf}).section(QStringLiteral("Pages:"), 1).trimmed().section(QLatin1Char('\n'), 0, 0).toInt();
    QVERIFY(pages > 1);
    QVERIFY2(tty.contains(QStringLiteral("\rGerando o relatório: 1 página(s)")), qPrintable(tty.left(200)));
    QVERIFY2(tty.contains(QStringLiteral("\rGerando o relatório: %1 página(s)").arg(pages)), qPrintable(tty.right(200)));
    // Not on a terminal: standard error stays free for messages.
    QString err;
    run(bin("est03-report"), args, &code, &err);
    QCOMPARE(code, 0);
    QVERIFY2(!err.contains(QStringLiteral("Gerando")), qPrintable(err));
}


void TestReportPages::columnCaptionsPrintWhole_data()
{
    QTest::addColumn<QString>("quebra");
    QTest::newRow("line") << "0";
    QTest::newRow("contract") << "1";
    QTest::newRow("chamber and address") << "14";
}

// "Média" is a little wider than its frame; the blank beside the short "Kg"
// caption on its left gives it the room (it used to print as "édia").
void TestReportPages::columnCaptionsPrintWhole()
{
    QFETCH(QString, quebra);
    const QString pdf = report({QStringLiteral("--quebra"), quebra});
    QVERIFY(!pdf.isEmpty());
    QStringList texts;
    for (const Word &w : wordsByPage(pdf).value(0))
        texts << w.text;
    QVERIFY2(texts.contains(QStringLiteral("Média")), qPrintable(texts.join(' ')));
    QVERIFY(texts.contains(QStringLiteral("Kg")));
}

QTEST_MAIN(TestReportPages)
#include "tst_report_pages.moc"
