// SetSqlSwitches and ReplaceAll on the block markers of the SQL templates.
#include "data/SqlSwitches.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QtTest>

#include <sqlite3.h>

namespace {

// Two blocks of P_LINHA (one per UNION ALL branch), one P_DATA_EMBALAGEM whose
// parameters occur nowhere else, and :P_LINHA also in the select list.
const char *kTemplate =
    "SELECT :P_LINHA L, V.ID FROM T V\r\n"
    "WHERE V.TIPO = 'E'\r\n"
    "/*P_LINHA(I)*/ AND V.SEQUENCIAL_LINHA      = :P_LINHA /*P_LINHA(F)*/\r\n"
    "/*P_DATA_EMBALAGEM(I)*/ AND V.DATA_ETIQUETA BETWEEN :P_DATA_EMBALAGEM_INI AND :P_DATA_EMBALAGEM_FIM /*P_DATA_EMBALAGEM(F)*/\r\n"
    "UNION ALL\r\n"
    "SELECT :P_LINHA L, V.ID FROM T V\r\n"
    "WHERE V.TIPO = 'G'\r\n"
    "/*P_LINHA(I)*/ AND V.SEQUENCIAL_LINHA      = :P_LINHA /*P_LINHA(F)*/";

} // namespace

// SetSqlSwitches turns marked blocks of a query's text off and on by rewriting their markers. A
// block that is off becomes one SQL comment with its colons doubled, and turning it on halves them
// again. The tests set a text on a Query, switch names and compare the text and the parameters the
// query then reports; ReplaceAll is tested alone on plain strings. Off followed by on has to give
// back the same text, character for character.
class TestSqlSwitches : public QObject
{
    Q_OBJECT

    sqlite3 *m_handle = nullptr;
    Database *m_db = nullptr;

private slots:
    // A new connection and Database for every data row. The database is in memory and gets no
    // tables, as nearly all tests only rewrite text and never run it.
    void init()
    {
        QCOMPARE(sqlite3_open(":memory:", &m_handle), SQLITE_OK);
        m_db = new Database;
        m_db->attach(m_handle);
    }
    void cleanup()
    {
        // The Database goes first because it is attached to the handle closed on the next line.
        delete m_db;
        sqlite3_close(m_handle);
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every occurrence") << "a:b:c" << ":" << "::" << "a::b::c";
        // Each of the three letters becomes two, six in all. A search that went back over its own
        // output would never end.
        QTest::newRow("replacement never searched again") << "aaa" << "a" << "aa" << "aaaaaa";
        // The match takes the first two letters and the search goes on behind them, leaving a
        // single "a".
        QTest::newRow("non-overlapping, left to right") << "aaa" << "aa" << "b" << "ba";
        // Two pairs give two colons. Searching the result again would shrink it to one and damage
        // a body that had "::" before it was switched off.
        QTest::newRow("halving colon pairs") << "::::" << "::" << ":" << "::";
        QTest::newRow("to nothing") << "abab" << "ab" << "" << "";
        // An empty search text would match at every position, so the input comes back as it was.
        QTest::newRow("empty find") << "x" << "" << "y" << "x";
        QTest::newRow("case-sensitive") << "Ab ab" << "ab" << "X" << "Ab X";
        QTest::newRow("no occurrence") << "abc" << "z" << "y" << "abc";
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceAll(text, find, replacement), expected);
    }

    void offFormOfOneBlock()
    {
        Query q(*m_db);
        q.setSqlText("X /*P_LINHA(I)*/ AND V.SEQUENCIAL_LINHA      = :P_LINHA /*P_LINHA(F)*/ Y");
        SetSqlSwitches(q, {"P_LINHA"}, false);
        QCOMPARE(q.sqlText(), QStringLiteral("X /*P_LINHA(R) AND V.SEQUENCIAL_LINHA      = ::P_LINHA P_LINHA(R)*/ Y"));
        QVERIFY(q.paramNames().isEmpty());
        SetSqlSwitches(q, {"P_LINHA"}, true);
        QCOMPARE(q.sqlText(), QStringLiteral("X /*P_LINHA(I)*/ AND V.SEQUENCIAL_LINHA      = :P_LINHA /*P_LINHA(F)*/ Y"));
        QCOMPARE(q.paramNames(), QStringList{"P_LINHA"});
    }

    void bothBlocksOfANameSwitchTogether()
    {
        Query q(*m_db);
        q.setSqlText(kTemplate);
        const QString original = q.sqlText();
        SetSqlSwitches(q, {"P_LINHA"}, false);
        // Two blocks bear this name, one in each UNION ALL branch, so both counts must be 2.
        QCOMPARE(q.sqlText().count("/*P_LINHA(R)"), 2);
        QCOMPARE(q.sqlText().count("P_LINHA(R)*/"), 2);
        QCOMPARE(q.sqlText().count("/*P_LINHA(I)*/"), 0);
        // Still a parameter: it stands in the select lists too.
        QVERIFY(q.hasParam("P_LINHA"));
        SetSqlSwitches(q, {"P_LINHA"}, true);
        QCOMPARE(q.sqlText(), original);
    }

    void parametersFollowTheBlocks()
    {
        Query q(*m_db);
        q.setSqlText(kTemplate);
        q.setParam("P_LINHA", 5);
        q.setParam("P_DATA_EMBALAGEM_INI", QDate(2024, 1, 1));
        SetSqlSwitches(q, {"P_LINHA", "P_DATA_EMBALAGEM"}, false);
        QCOMPARE(q.paramNames(), QStringList{"P_LINHA"});
        // P_LINHA also stands in the select lists, so it never left the text and its value
        // survives the switching.
        QCOMPARE(q.param("P_LINHA").toInt(), 5);
        SetSqlSwitches(q, {"P_DATA_EMBALAGEM"}, true);
        // The names come back in the order of the text, not in the order they were switched or
        // assigned.
        QCOMPARE(q.paramNames(), QStringList({"P_LINHA", "P_DATA_EMBALAGEM_INI", "P_DATA_EMBALAGEM_FIM"}));
        QVERIFY(!q.paramAssigned("P_DATA_EMBALAGEM_INI"));   // lost while the block was off
        QCOMPARE(q.param("P_LINHA").toInt(), 5);
    }

    void colonsInABody()
    {
        Query q(*m_db);
        q.setSqlText("/*B(I)*/ AND X = 'a::b' /*B(F)*/");
        SetSqlSwitches(q, {"B"}, false);
        // Every colon of the body is doubled, inside literals too: two become four, and halving
        // pair by pair gives exactly two again.
        QCOMPARE(q.sqlText(), QStringLiteral("/*B(R) AND X = 'a::::b' B(R)*/"));
        SetSqlSwitches(q, {"B"}, true);
        QCOMPARE(q.sqlText(), QStringLiteral("/*B(I)*/ AND X = 'a::b' /*B(F)*/"));
    }

    void unchangedCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("on");
        QTest::newRow("name without a block") << QString(kTemplate) << "P_CAMARA" << true;
        QTest::newRow("on block switched on") << QString(kTemplate) << "P_LINHA" << true;
        // A second switch off must not double again: "::A" would become "::::A", and one switch on
        // could no longer restore it.
        QTest::newRow("off block switched off") << "/*A(R) AND X = ::A A(R)*/" << "A" << false;
        QTest::newRow("other case matches nothing") << QString(kTemplate) << "p_linha" << false;
        // Half a block is no block: rewriting the start marker alone would open a comment that
        // nothing closes.
        QTest::newRow("start marker without end marker") << "/*A(I)*/ AND X = :A" << "A" << false;
        QTest::newRow("end marker without start marker") << "AND X = :A /*A(F)*/" << "A" << false;
    }
    void unchangedCases()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(bool, on);
        Query q(*m_db);
        q.setSqlText(text);
        // Taken from the query and not from the table, so that only what SetSqlSwitches does is
        // compared.
        const QString before = q.sqlText();
        SetSqlSwitches(q, {name}, on);
        QCOMPARE(q.sqlText(), before);
    }

    void strayEndMarkerBeforeTheBlock()
    {
        Query q(*m_db);
        q.setSqlText("X /*A(F)*/ Y /*A(I)*/ :P /*A(F)*/");
        SetSqlSwitches(q, {"A"}, false);
        // The end marker is looked for behind the start marker. The stray one in front stays as it
        // is and does not hide the real block.
        QCOMPARE(q.sqlText(), QStringLiteral("X /*A(F)*/ Y /*A(R) ::P A(R)*/"));
    }

    void textIsSetEvenWhenUnchanged()
    {
        // Setting the text closes the query: an open query shows the write.
        Query q(*m_db);
        q.setSqlText("SELECT 1 N FROM DUAL");
        q.open();
        SetSqlSwitches(q, {"NOTHING"}, true);
        QVERIFY(!q.isOpen());
    }

    void offAndOnAgainIsLossless_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("template") << QString(kTemplate) << QStringList({"P_LINHA", "P_DATA_EMBALAGEM", "P_CAMARA"});
        // The colons of ':x', '::' and :C lie outside the blocks and must not change. Inside, an
        // odd run such as ":::" grows to six and returns to three.
        QTest::newRow("colons of every kind")
            << "SELECT ':x' A, '::' B\n/*A(I)*/ AND X = :A AND Y = 'h:m' AND Z = ':::' /*A(F)*/\n"
               "/*B(I)*/ AND T::TEXT = :B::: /*B(F)*/ :C"
            << QStringList({"A", "B"});
        // Name A has two blocks, the first with nothing in it. Each start marker must pair with
        // its own end marker, or block B between them would be swallowed.
        QTest::newRow("empty body and adjacent blocks")
            << "/*A(I)*//*A(F)*//*B(I)*/:B/*B(F)*//*A(I)*/ : /*A(F)*/" << QStringList({"A", "B"});
        // Both kinds of line end lie in and around the block and must come back unchanged.
        QTest::newRow("mixed line ends") << "x\n/*A(I)*/ :A\r\n/*A(F)*/\r\ny" << QStringList{"A"};
        QTest::newRow("order blocks") << "SELECT 1\n/*P_ORDER_CODIGO(I)*/ ORDER BY 1 /*P_ORDER_CODIGO(F)*/\n"
                                         "/*P_ORDER_DESCRICAO(I)*/ ORDER BY 2 /*P_ORDER_DESCRICAO(F)*/"
                                      << QStringList({"P_ORDER_CODIGO", "P_ORDER_DESCRICAO"});
    }
    void offAndOnAgainIsLossless()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        Query q(*m_db);
        q.setSqlText(text);
        const QString original = q.sqlText();
        SetSqlSwitches(q, names, false);
        // Guards against a switch that does nothing, which would pass the final comparison without
        // effort.
        QVERIFY(q.sqlText() != original);
        QVERIFY(!q.sqlText().contains("(I)*/"));
        // Switched off in one call but on again name by name, so each call must leave the blocks
        // of the other names as they are.
        for (const QString &n : names)
            SetSqlSwitches(q, {n}, true);
        QCOMPARE(q.sqlText(), original);
    }
};

QTEST_GUILESS_MAIN(TestSqlSwitches)
#include "tst_sqlswitches.moc"
