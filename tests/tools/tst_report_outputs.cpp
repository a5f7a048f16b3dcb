// What est03-report writes, opened as its readers open it: a CSV in a
// spreadsheet, a PDF on paper. Names in the host database are whatever the
// ERP's users typed, formulas and control characters included.

#include "support/Csv.h"
#include "support/JourneyData.h"
#include "support/StatementFixture.h"
#include "support/ToolRun.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{
QString cellOf(const QList<QStringList> &rows, const QString &column, const QString &key, const QString &keyColumn)
{
    const int c = int(rows.value(0).indexOf(column)), k = int(rows.value(0).indexOf(keyColumn));
    for (const QStringList &r : rows)
        if (r.value(k) == key)
            return r.value(c);
    return QStringLiteral("(no row %1)").arg(key);
}
}

class tst_ReportOutputs : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString db;
    QByteArray csvBytes;
    QList<QStringList> csv;

    tool_run::Result report(const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return tool_run::run(QStringLiteral("est03-report"), QStringList{QStringLiteral("--db"), db} + args, env);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        db = dir.filePath(QStringLiteral("hostile.db"));
        {
            StatementFixture fx(db);
            addJourneyData(fx);
            fx.exec(QStringLiteral("UPDATE NUVRA__V_POSICAO_ETIQUETA SET DESCRICAO_PRODUTO = '=HYPERLINK(\"http://x\",\"y\")' "
                                   "WHERE CODIGO_PRODUTO = '101'"));
            fx.exec(QStringLiteral("UPDATE NUVRA__V_POSICAO_ETIQUETA SET DESCRICAO_PRODUTO = '-COSTELA' WHERE CODIGO_PRODUTO = '25'"));
            fx.exec(QStringLiteral("UPDATE NUVRA__V_POSICAO_ETIQUETA SET DESCRICAO_PRODUTO = '@SEBO' WHERE CODIGO_PRODUTO = '40'"));
            fx.exec(QStringLiteral("UPDATE NUVRA__V_POSICAO_ETIQUETA SET DESCRICAO_PRODUTO = 'FIGADO' || char(7) || 'BOVINO' "
                                   "WHERE CODIGO_PRODUTO = '300'"));
            fx.exec(QStringLiteral("UPDATE NUVRA_VEN__LINHA SET DESCRICAO = 'linha 0' || char(10) || 'linha 1' "
                                   "WHERE CODIGO_LINHA = '12'"));
            // Picanha's boxes in stock weigh 10.01 and 20 kg, and one was never
            // weighed: 30.01 kg over 3 boxes, an average of many digits.
            fx.exec(QStringLiteral("UPDATE NUVRA__V_POSICAO_ETIQUETA SET PESO = 10.01 "
                                   "WHERE SEQUENCIAL_PRODUTO = 1001 AND NUMERO_CAIXA = 1"));
        }
        // The rows of break 0, read by the tests of the CSV.
        const QString file = dir.filePath(QStringLiteral("rows.csv"));
        const tool_run::Result r = report({QStringLiteral("--quebra"), QStringLiteral("0"), QStringLiteral("--csv"), file});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        csvBytes = tool_run::readAll(file);
        csv = csvRows(QString::fromUtf8(csvBytes));
    }

    // A text a spreadsheet would run as a formula begins with an apostrophe;
    // a control character never reaches the file; a line break inside a name
    // stays inside its quoted cell.
    void csvCellsAreSafeToOpen_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("description");
        QTest::newRow("= formula") << "101" << "'=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("- text") << "25" << "'-COSTELA";
        QTest::newRow("@ text") << "40" << "'@SEBO";
        QTest::newRow("bell character") << "300" << "FIGADOBOVINO";
    }
    void csvCellsAreSafeToOpen()
    {
        QFETCH(QString, product);
        QFETCH(QString, description);
        QVERIFY(!csvBytes.contains('\x07'));
        QCOMPARE(cellOf(csv, QStringLiteral("DESCRICAO_PRODUTO"), product, QStringLiteral("CODIGO_PRODUTO")),
                 description);
        QCOMPARE(cellOf(csv, QStringLiteral("DESC_LINHA"), product == "40" || product == "300" ? "40" : product,
                        QStringLiteral("CODIGO_PRODUTO")),
                 product == "40" || product == "300" ? QString() : QStringLiteral("linha 0\nlinha 1"));
    }

    // Averages print every digit the report keeps (15 significant), not six
    // decimals.
    void averagesAtFullPrecision()
    {
        QCOMPARE(cellOf(csv, QStringLiteral("PESO"), QStringLiteral("101"), QStringLiteral("CODIGO_PRODUTO")),
                 QStringLiteral("30.01"));
        QCOMPARE(cellOf(csv, QStringLiteral("MEDIA"), QStringLiteral("101"), QStringLiteral("CODIGO_PRODUTO")),
                 QStringLiteral("10.0033333333333"));
    }

    // On paper a name's line break is a blank between its words, and a
    // control character is not printed.
    void pdfTextsArePrintable()
    {
        const QString pdf = dir.filePath(QStringLiteral("hostile.pdf"));
        const tool_run::Result r = report({QStringLiteral("--quebra"), QStringLiteral("0"), QStringLiteral("--layout"),
                                           QStringLiteral("analitico"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString text = tool_run::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("linha 0 linha 1")), qPrintable(text.left(2000)));
        QVERIFY(!text.contains(QStringLiteral("linha 0linha 1")));
        QVERIFY(text.contains(QStringLiteral("FIGADOBOVINO")));
        QVERIFY(!text.contains(QChar(7)));
    }
};

QTEST_GUILESS_MAIN(tst_ReportOutputs)
#include "tst_report_outputs.moc"
