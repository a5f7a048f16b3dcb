// est03-report end to end, as a batch user meets it: every option of its
// --help, alone and with others, read back from the CSV rows and from the
// filter texts that the PDF header prints (pdftotext).

#include "support/JourneyData.h"
#include "support/StatementFixture.h"
#include "support/ToolRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
using tool_run::Result;
using tool_run::pdfText;

Result runTool(const QString &tool, const QStringList &args, const QString &lcAll = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!lcAll.isEmpty())
        env.insert(QStringLiteral("LC_ALL"), lcAll);
    return tool_run::run(tool, args, env, 120000);
}

QStringList csvLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One CSV row per product: "code:boxes", in the order of the file.
QString fingerprint(const QStringList &lines)
{
    if (lines.isEmpty())
        return QStringLiteral("(no file)");
    const QStringList header = lines.first().split(QLatin1Char(','));
    const int code = int(header.indexOf(QStringLiteral("CODIGO_PRODUTO")));
    const int boxes = int(header.indexOf(QStringLiteral("CAIXAS")));
    if (code < 0 || boxes < 0)
        return QStringLiteral("(no CODIGO_PRODUTO, CAIXAS)");
    QStringList rows;
    for (int i = 1; i < lines.size(); ++i) {
        // The fingerprinted columns come before any quoted text.
        const QStringList cells = lines.at(i).split(QLatin1Char(','));
        rows << cells.value(code) + QLatin1Char(':') + cells.value(boxes);
    }
    return rows.join(QLatin1Char(' '));
}

// Each option, alone and with others, as a person would fill the form.
// The labels in stock are those of the statement fixture (with the real
// clock every one of them has been produced): in warehouse 10 boxes 1, 2, 3
// (PICANHA 101), 6, 15, 16 (COSTELA 25), 7, 8 (FIGADO 300), 9 (SEBO 40,
// blocked production), 10, 13 (MEIA CARCACA 5); box 14 (FIGADO) in 20
// (company 2), 17 (SEBO) in 30 (company 123), and the journeys' 107 (FIGADO)
// in 12 and 116 (COSTELA) in 13 (company 2). The session company is 1, whose
// default warehouse 10 the form shows at start. Rows in code order: line
// "12" (5, 25, 101) before line "7" (40, 300). Break 0 unless --quebra says.
struct Case
{
    const char *name;
    QStringList args;
    QString rows;          // fingerprint of the CSV
    QStringList header;    // texts the PDF must show
    QStringList absent;    // texts it must not show
};

const QList<Case> &cases()
{
    const QString dflt = QStringLiteral("5:2 25:3 101:3 40:1 300:2");
    static const QList<Case> all = {
        {"no option: the default warehouse of the session company",
         {}, dflt, {"10 - CAMARAS FRIAS", "Empresa: (0) - Todas"}, {"Lote Abate:"}},
        {"--almoxarifado 0: every warehouse",
         {"--almoxarifado", "0"}, "5:2 25:4 101:3 40:2 300:4", {"0 - <Todos>"}, {"10 - CAMARAS FRIAS"}},
        {"--almoxarifado 12",
         {"--almoxarifado", "12"}, "300:1", {"12 - EXPEDICAO NORTE"}, {}},
        {"--almoxarifado 13 (of company 2, all companies chosen)",
         {"--almoxarifado", "13"}, "25:1", {"13 - CAMARA SUL DOIS"}, {}},
        {"--empresa 2: its default warehouse 20",
         {"--empresa", "2"}, "300:1", {"20 - EXPEDICAO SUL", "Empresa: ( 02) - NUVRA FILIAL SUL"}, {}},
        {"--empresa 2 --almoxarifado 13",
         {"--empresa", "2", "--almoxarifado", "13"}, "25:1", {"13 - CAMARA SUL DOIS"}, {"20 - EXPEDICAO SUL"}},
        {"--empresa 2 --almoxarifado 0: the warehouses of company 2",
         {"--empresa", "2", "--almoxarifado", "0"}, "25:1 300:1", {"0 - <Todos>"}, {}},
        {"--linha 12",
         {"--linha", "12"}, "5:2 25:3 101:3", {"12 - BOVINOS"}, {}},
        {"--camara 101",
         {"--camara", "101"}, "5:1 25:1 101:1", {"101 - CAMARA UM"}, {}},
        {"--camara -1: no chamber",
         {"--camara", "-1"}, "5:1 25:1 101:2 40:1 300:2", {"-1 - <Sem Câmara>"}, {}},
        {"--contrato 900",
         {"--contrato", "900"}, "101:1", {"900 - CONTRATO EXPORTACAO CHINA LOTE MAIO 2026"}, {}},
        {"--conservacao 2",
         {"--conservacao", "2"}, "25:1", {"2 - CONGELADO"}, {}},
        {"--produto 300",
         {"--produto", "300"}, "300:2", {"300 - FIGADO"}, {}},
        {"--mix 3: PICANHA and FIGADO",
         {"--mix", "3"}, "101:3 300:2", {"3 - MIX CHURRASCO"}, {}},
        {"--sif 200",
         {"--sif", "200"}, "101:1", {"200"}, {}},
        {"--especie TRF",
         {"--especie", "TRF"}, "101:1", {"TRF"}, {}},
        // Traced through each label's quarter to company 1's lots: 2401 holds box
        // 6 and the pieces 10 and 13, 2402 the boxes 1 and 15; box 16 comes from
        // company 2's lot 2401 and every other label from no lot.
        {"--lote 2401: the labels of company 1's lot 2401",
         {"--lote", "2401"}, "5:2 25:1", {"Lote Abate: 2401"}, {}},
        {"--lote 2401 --lote 2402",
         {"--lote", "2401", "--lote", "2402"}, "5:2 25:2 101:1", {"Lote Abate: 2401, 2402"}, {}},
        {"--classes tendal,miudos",
         {"--classes", "tendal,miudos"}, "5:2 25:3 300:2", {}, {}},
        {"--data-base: the stock at 12/05/2026 00:00",
         {"--data-base", "12/05/2026 00:00"}, "5:3 25:3 101:3 40:1 300:1", {"Data Base:", "12/05/2026"}, {"Estoque em:"}},
        {"--producao",
         {"--producao", "09/05/2026:09/05/2026"}, "101:1", {"09/05/2026 a 09/05/2026"}, {"Estoque em:"}},
        {"--embalagem",
         {"--embalagem", "10/05/2026:11/05/2026"}, "5:1 25:3 101:1 40:1 300:1", {"10/05/2026 a 11/05/2026"}, {}},
        {"--dias 0:10: nothing that young",
         {"--dias", "0:10"}, "", {"0 à 10"}, {}},
        {"--bloqueada nao-listar",
         {"--bloqueada", "nao-listar"}, "5:2 25:3 101:3 300:2", {}, {"Listar Caixas com produção"}},
        {"--bloqueada somente",
         {"--bloqueada", "somente"}, "40:1", {"Listar Caixas somente com produção \"Bloqueada\""}, {}},
        {"--bloqueada listar",
         {"--bloqueada", "listar"}, dflt, {"Listar Caixas com produção \"Bloqueada\""}, {}},
        {"--disponivel-venda: chamber 102 is not for sale",
         {"--disponivel-venda"}, "5:2 25:2 101:3 40:1 300:2", {}, {}},
        {"--ordem alfabetica",
         {"--ordem", "alfabetica"}, "25:3 5:2 101:3 300:2 40:1", {}, {}},
        {"--layout analitico",
         {"--layout", "analitico"}, dflt, {"Estoque Físico por Linha de Produto (Analítico)"}, {"(Sintético)"}},
        {"--layout analitico --agrupar-enderecadas",
         {"--layout", "analitico", "--agrupar-enderecadas"}, dflt, {"Estoque Físico por Linha de Produto (Analítico)"}, {}},
        {"--quebra 15: by warehouse, then product code",
         {"--quebra", "15"}, "5:2 25:3 40:1 101:3 300:2", {"Estoque Físico por Almoxarifado (Sintético)"}, {}},
        {"--quebra 14 --endereco 5",
         {"--quebra", "14", "--endereco", "5"}, "101:1", {"5 - 01 02 3 04"}, {}},
        {"--quebra 14 --camara 101 --rua 01 --coluna 02 --nivel 3 --apto 04",
         {"--quebra", "14", "--camara", "101", "--rua", "01", "--coluna", "02", "--nivel", "3", "--apto", "04"}, "101:1", {"Rua: 01 Coluna: 02 Nível: 3 Apto: 04"}, {}},
        {"--quebra 14 --user ESTOQUISTA: the user printed in the footer; boxes, not hanging pieces, by chamber",
         {"--quebra", "14", "--user", "ESTOQUISTA"}, "25:1 40:1 101:2 300:2 25:1 101:1 25:1",
         {"Usuário: ESTOQUISTA"}, {"Usuário: DEMO"}},
        {"--language 3: the window's texts only",
         {"--language", "3"}, dflt, {"10 - CAMARAS FRIAS"}, {}},
    };
    return all;
}

// The options that every run uses, which the table does not list alone.
const QStringList kPlumbing = {QStringLiteral("help"), QStringLiteral("help-all"), QStringLiteral("db"),
                               QStringLiteral("pdf"), QStringLiteral("csv")};
}

class TstReportTool : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString dbFile;

    Result report(const QStringList &args, const QString &lcAll = QString())
    {
        return runTool(QStringLiteral("est03-report"), QStringList{QStringLiteral("--db"), dbFile} + args, lcAll);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        dbFile = dir.filePath(QStringLiteral("journeys.db"));
        {
            StatementFixture fx(dbFile);
            addJourneyData(fx);
        }
    }

    void everyOption_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("absent");
        for (const Case &c : cases())
            QTest::newRow(c.name) << c.args << c.rows << c.header << c.absent;
    }
    void everyOption()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, rows);
        QFETCH(QStringList, header);
        QFETCH(QStringList, absent);
        if (!args.contains(QStringLiteral("--quebra")))
            args << QStringLiteral("--quebra") << QStringLiteral("0");

        const QString csv = dir.filePath(QStringLiteral("rows.csv"));
        QFile::remove(csv);
        const Result c = report(args + QStringList{QStringLiteral("--csv"), csv});
        QVERIFY2(c.status == 0, qPrintable(QStringLiteral("status %1: %2").arg(c.status).arg(c.err)));
        QCOMPARE(fingerprint(csvLines(csv)), rows);

        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QFile::remove(pdf);
        const Result p = report(args + QStringList{QStringLiteral("--pdf"), pdf});
        QVERIFY2(p.status == 0, qPrintable(QStringLiteral("status %1: %2").arg(p.status).arg(p.err)));
        const QString text = pdfText(pdf);
        const QString flat = text.simplified();
        for (const QString &h : header)
            QVERIFY2(flat.contains(h.simplified()), qPrintable(h + QStringLiteral(" not in:\n") + text));
        for (const QString &a : absent)
            QVERIFY2(!flat.contains(a.simplified()), qPrintable(a + QStringLiteral(" in:\n") + text));
    }

    // A person cannot fill what the form hides or disables for the choices
    // made: such an option is refused, not filled behind the form's back.
    void hiddenOrDisabledControlsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("address outside break 14") << QStringList{"--quebra", "0", "--endereco", "5"} << "--endereco";
        QTest::newRow("street of a chamber without structure")
            << QStringList{"--quebra", "14", "--rua", "01"} << "--rua";
        QTest::newRow("grouping in the summary layout")
            << QStringList{"--quebra", "0", "--agrupar-enderecadas"} << "--agrupar-enderecadas";
    }
    void hiddenOrDisabledControlsAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, stderrHas);
        const QString csv = dir.filePath(QStringLiteral("refused.csv"));
        QFile::remove(csv);
        const Result r = report(args + QStringList{QStringLiteral("--csv"), csv});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(stderrHas + QStringLiteral(": the form does not offer")), qPrintable(r.err));
        QVERIFY(!QFile::exists(csv));
    }

    // A date is printed as a date and a number as a number, whatever the
    // column's name: DIAS_VALIDADE counts days, the :DATA_BASE echo is the
    // base date. From the base date 12/05/2026 to the expiry 10/06/2026 of
    // every label are 29 days, plus the day itself.
    void csvDatesByValue()
    {
        const QString csv = dir.filePath(QStringLiteral("dates.csv"));
        const Result r = report({QStringLiteral("--quebra"), QStringLiteral("7"), QStringLiteral("--data-base"),
                                 QStringLiteral("12/05/2026 00:00"), QStringLiteral("--produto"), QStringLiteral("101"),
                                 QStringLiteral("--csv"), csv});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList lines = csvLines(csv);
        QVERIFY(lines.size() >= 2);
        const QStringList header = lines.first().split(QLatin1Char(','));
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines.at(i).split(QLatin1Char(','));
            auto cell = [&](const char *name) { return cells.value(int(header.indexOf(QLatin1String(name)))); };
            QVERIFY2(QDate::fromString(cell("DATA_PRODUCAO"), QStringLiteral("dd/MM/yyyy")).isValid(), qPrintable(lines.at(i)));
            QCOMPARE(cell("DATA_VALIDADE"), QStringLiteral("10/06/2026"));
            QCOMPARE(cell("DIAS_VALIDADE"), QStringLiteral("30"));
            QCOMPARE(cell(":DATA_BASE"), QStringLiteral("12/05/2026"));
            QCOMPARE(cell(":P_DATA_INICIAL"), QString());
        }
    }

    // est03-sql shows a date column as dates.
    void sqlToolShowsDates()
    {
        const Result r = runTool(QStringLiteral("est03-sql"),
                                 {dbFile, QStringLiteral("SELECT lo.numero_lote, lo.data \"Data Abate\" "
                                                         "FROM nuvra_pec.lote_abate lo ORDER BY 1, 2")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("NUMERO_LOTE\tData Abate\n2401\t17/06/2024\n2401\t26/06/2024\n2402\t09/06/2024\n"));
    }

    // The PDF's numbers follow the regional settings; without any (C,
    // POSIX) they are Brazilian, as in the window. Warehouse 12 holds the
    // one FIGADO box of 2157.72 kg.
    void pdfNumbersFollowTheRegionalSettings_data()
    {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("weight");
        QTest::newRow("C.UTF-8") << "C.UTF-8" << "2.157,720";
        QTest::newRow("POSIX") << "POSIX" << "2.157,720";
        QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << "2,157.720";
        QTest::newRow("pt_BR.UTF-8") << "pt_BR.UTF-8" << "2.157,720";
    }
    void pdfNumbersFollowTheRegionalSettings()
    {
        QFETCH(QString, lcAll);
        QFETCH(QString, weight);
        const QString pdf = dir.filePath(QStringLiteral("numbers.pdf"));
        QFile::remove(pdf);
        const Result r = report({QStringLiteral("--quebra"), QStringLiteral("0"), QStringLiteral("--almoxarifado"),
                                 QStringLiteral("12"), QStringLiteral("--pdf"), pdf},
                                lcAll);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        QVERIFY2(text.split(QRegularExpression(QStringLiteral("\\s+"))).contains(weight), qPrintable(text));
    }

    // The table above covers every option that --help lists.
    void everyOptionOfTheHelpIsInTheTable()
    {
        const Result h = runTool(QStringLiteral("est03-report"), {QStringLiteral("--help")});
        QCOMPARE(h.status, 0);
        static const QRegularExpression option(QStringLiteral("--([a-z][a-z0-9-]*)"));
        QSet<QString> listed;
        for (auto it = option.globalMatch(h.out); it.hasNext();)
            listed.insert(it.next().captured(1));
        QVERIFY(listed.size() > 10);

        QSet<QString> used;
        for (const Case &c : cases())
            for (const QString &a : c.args)
                if (a.startsWith(QLatin1String("--")))
                    used.insert(a.mid(2));
        for (const QString &o : std::as_const(listed))
            QVERIFY2(used.contains(o) || kPlumbing.contains(o), qPrintable(QStringLiteral("--%1 has no row").arg(o)));
    }
};

QTEST_MAIN(TstReportTool)
#include "tst_report_tool.moc"
