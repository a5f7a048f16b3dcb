/*
 * Tests the library of named SQL statements: that the set is complete, that it equals the .sql
 * files in the source tree, and that each statement's marked blocks and parameters agree with what
 * preparationOf returns for the same name. The checker is tested too, by giving it small broken
 * statements and looking for the exact message. Qt Test runs the private slots, and a slot ending
 * in _data fills the rows for the test of the same name.
 */
#include "Preparations.h"
#include "TemplateCheck.h"
#include "report/estoque_geral/Statements.h"

#include <QDir>
#include <QtTest>

// The stored templates keep the block invariants and agree with their
// preparation.
class TestStatementTemplates : public QObject
{
    Q_OBJECT

private slots:
    void everyStatementIsThere();
    void resourcesMatchSourceFolder();
    void unknownNameThrows();
    void invariants_data();
    void invariants();
    void brokenTemplateIsReported_data();
    void brokenTemplateIsReported();
    void blockNames();
    void detailStatementsHaveMasters();
};

static QStringList expectedNames()
{
    // Ten base names in three variants give 30, and the ten irregular names added below bring the
    // total to the 40 that everyStatementIsThere checks.
    QStringList names;
    for (const char *b : {"Q_Linha", "Q_Contrato", "Q_Data", "Q_DataEmbalagem", "Q_Produto",
                          "Q_Rastreabilidade", "Q_Grupo", "Q_TipoConservacao", "Q_LoteSeparacao",
                          "Q_Almoxarifado"}) {
        names << b << QString(b) + "Ana" << QString(b) + "AnaEnderecadas";
    }
    names << "Q_Camara" << "Q_CamaraAna"
          << "qryLinhaAbate" << "qryLinhaAbateAnalitico" << "qryLinhaAbateAnaliticoEnd"
          << "Q_Nomenclatura" << "Q_NomenclaturaAna" << "Q_NomenclaturaAnaEnderecada"
          << "Q_CamaraEndereco" << "Q_Parametros";
    names.sort();
    return names;
}

void TestStatementTemplates::everyStatementIsThere()
{
    // Both lists are sorted before comparing, so the order in which the library returns its names
    // does not matter.
    QStringList names = Statements::names();
    names.sort();
    QCOMPARE(names, expectedNames());
    QCOMPARE(names.size(), 40);
    for (const QString &n : names)
        QVERIFY2(!Statements::text(n).trimmed().isEmpty(), qPrintable(n));
}

void TestStatementTemplates::resourcesMatchSourceFolder()
{
    // A statement file added to the folder but not to the resource list
    // would silently be missing from the library.
    const QDir dir(qEnvironmentVariable("EST03_SOURCE_DIR") + "/src/report/estoque_geral/sql");
    // With EST03_SOURCE_DIR unset the path would begin at /src, so a wrong setup normally stops
    // here instead of showing up as a confusing list difference.
    QVERIFY(dir.exists());
    QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    // Dropping the four characters of ".sql" keeps the order valid, because a dot sorts before
    // letters: Q_Linha.sql already comes before Q_LinhaAna.sql.
    for (QString &f : files)
        f.chop(4);
    QStringList names = Statements::names();
    names.sort();
    QCOMPARE(names, files);
    for (const QString &n : names) {
        QFile f(dir.filePath(n + ".sql"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the file side is trimmed, so the library must return its text already free of
        // surrounding white space.
        QCOMPARE(Statements::text(n), QString::fromUtf8(f.readAll()).trimmed());
    }
}

void TestStatementTemplates::unknownNameThrows()
{
    QVERIFY(!Statements::contains("Q_Nada"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Statements::text("Q_Nada"));
    // Differs from Q_Linha only in case, so lookup has to be case-sensitive.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Statements::text("q_linha"));
}

void TestStatementTemplates::invariants_data()
{
    QTest::addColumn<QString>("name");
    // One row per statement lets the others still be checked when one fails, and the failure
    // carries the statement's name.
    for (const QString &n : Statements::names())
        QTest::newRow(qPrintable(n)) << n;
}

void TestStatementTemplates::invariants()
{
    QFETCH(QString, name);
    const QStringList errors = TemplateCheck::check(name, Statements::text(name), preparationOf(name));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
}

void TestStatementTemplates::brokenTemplateIsReported_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    // The :P_LINHA in the select list stands outside the blocks, which matters for the row that
    // leaves this head out.
    const QString head = "SELECT V.ID, :P_LINHA FROM NUVRA.V_POSICAO_ETIQUETA V WHERE 1 = 1\n";
    QTest::newRow("clean")
        << head + "/*P_LINHA(I)*/ AND V.SEQUENCIAL_LINHA = :P_LINHA /*P_LINHA(F)*/"
        << "";
    QTest::newRow("nested")
        << head + "/*P_LINHA(I)*/ AND V.A = 1 /*P_CAMARA(I)*/ AND V.B = 2 /*P_CAMARA(F)*/ /*P_LINHA(F)*/"
        << "block P_CAMARA starts inside block P_LINHA";
    // Gives the same message as the nested row: what counts is that P_CAMARA starts before P_LINHA
    // has ended, wherever the end markers fall.
    QTest::newRow("overlapping")
        << head + "/*P_LINHA(I)*/ AND V.A = 1 /*P_CAMARA(I)*/ AND V.B = 2 /*P_LINHA(F)*/ /*P_CAMARA(F)*/"
        << "block P_CAMARA starts inside block P_LINHA";
    QTest::newRow("end before start")
        << head + "/*P_LINHA(F)*/ AND V.A = 1 /*P_LINHA(I)*/"
        << "end marker of P_LINHA without a start marker";
    QTest::newRow("no end")
        << head + "/*P_LINHA(I)*/ AND V.A = 1"
        << "block P_LINHA has no end marker";
    QTest::newRow("comment in body")
        << head + "/*P_LINHA(I)*/ AND V.A = 1 /*PRG#8303*/ /*P_LINHA(F)*/"
        << "block P_LINHA holds a comment";
    QTest::newRow("tail name")
        << head + "/*P_DATA(I)*/ AND V.A = 1 /*P_DATA(F)*/\n/*SEM_P_DATA(I)*/ AND V.B = 1 /*SEM_P_DATA(F)*/"
        << "block name P_DATA is the tail of SEM_P_DATA";
    QTest::newRow("parameter not given")
        << head + "/*P_CAMARA(I)*/ AND CA.CODIGO_CAMARA = :P_NAO_DADO /*P_CAMARA(F)*/"
        << "parameter P_NAO_DADO of block P_CAMARA is not given by the preparation";
    // The same block as in the clean row, but without the head :P_LINHA occurs only inside the
    // block. Being listed in givenBeforeOpen is then not enough, and the parameter is reported.
    QTest::newRow("dispatcher value lost by switching")
        << "SELECT V.ID FROM NUVRA.V_POSICAO_ETIQUETA V WHERE 1 = 1\n"
           "/*P_LINHA(I)*/ AND V.SEQUENCIAL_LINHA = :P_LINHA /*P_LINHA(F)*/"
        << "parameter P_LINHA of block P_LINHA is not given by the preparation";
    // In the off form one SQL comment spans the whole block, with R markers and a doubled colon
    // before the parameter.
    QTest::newRow("stored off")
        << head + "/*P_LINHA(R) AND V.SEQUENCIAL_LINHA = ::P_LINHA P_LINHA(R)*/"
        << "a block is stored in the off form";
    QTest::newRow("lower case name")
        << head + "/*p_linha(I)*/ AND V.A = 1 /*p_linha(F)*/"
        << "block name p_linha is not upper case";
    QTest::newRow("block not switched")
        << head + "/*P_QUEBRA_ENDERECAMENTO(I)*/ AND V.ID_CAMARA IS NULL /*P_QUEBRA_ENDERECAMENTO(F)*/"
        << "block P_QUEBRA_ENDERECAMENTO is not switched by the preparation";
    QTest::newRow("parameter never given")
        << head + "AND V.X = :P_QUALQUER"
        << "parameter P_QUALQUER is never given";
}

void TestStatementTemplates::brokenTemplateIsReported()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // Checked as if it were the summary by product line.
    Preparation prep = preparationOf("Q_Linha");
    // Makes P_LINHA the one value given before opening, so the parameter in the head raises no
    // error of its own.
    prep.givenBeforeOpen = {"P_LINHA"};
    const QStringList errors = TemplateCheck::check("Broken", sql, prep);
    if (expected.isEmpty()) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        return;
    }
    // The message must match in full, including the name prefix, but other errors may accompany
    // it.
    QVERIFY2(errors.contains("Broken: " + expected), qPrintable(errors.join('\n')));
}

void TestStatementTemplates::blockNames()
{
    QCOMPARE(Statements::blockNames("/*A_1(I)*/ x /*A_1(F)*/ /*B(R) y B(R)*/ /*A_1(I)*/ z /*A_1(F)*/ /*PRG#8303*/"),
             QStringList({"A_1", "B"}));
    const QStringList linha = Statements::blockNames(Statements::text("Q_Linha"));
    QCOMPARE(linha.first(), QString("P_CODIGO_EMPRESA"));
    QVERIFY(linha.contains("P_ORDER_CODIGO"));
    QVERIFY(!linha.contains("P_QUEBRA_ENDERECAMENTO"));
    QVERIFY(Statements::blockNames(Statements::text("Q_LinhaAna")).contains("P_QUEBRA_ENDERECAMENTO"));
    QVERIFY(Statements::blockNames(Statements::text("Q_Parametros")).isEmpty());
}

void TestStatementTemplates::detailStatementsHaveMasters()
{
    for (const QString &n : Statements::names()) {
        const QString master = masterOf(n);
        if (master.isEmpty())
            continue;
        QVERIFY2(Statements::contains(master), qPrintable(n));
        // Master and detail go one level deep: a statement serving as master may not have a master
        // itself.
        QVERIFY2(masterOf(master).isEmpty(), qPrintable(n));
    }
}

// Runs without a GUI application. The moc include after it is needed because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStatementTemplates)
#include "tst_statement_templates.moc"
