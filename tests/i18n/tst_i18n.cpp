/*
 * Checks that the texts of a form and Qt's own texts follow the language number held by a
 * LanguageDispatcher, where 1 is Portuguese, 2 Spanish and 3 English. A table in text form is
 * parsed, and a Translator applies it to a form when it is built and again after each change of
 * language. QtTranslations follows the same dispatcher and loads Qt's catalogs, while
 * ToolkitLocalizer reads its own ini file and is switched by hand. Installed translators and the
 * default locale belong to the whole application, so the tests put them back before the next one
 * runs.
 */
#include "i18n/LanguageDispatcher.h"
#include "i18n/QtTranslations.h"
#include "i18n/ToolkitLocalizer.h"
#include "i18n/TranslationTable.h"
#include "i18n/Translator.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <stdexcept>

namespace
{
// The character with code 1, which separates the fields of a table entry.
const QChar D(1);
// Builds one entry: the key, then one text per language in the order of the language numbers, with
// a delimiter after each field. The last delimiter is required, as the "no final delimiter" row
// below shows.
QString entry(const QString &key, const QStringList &texts)
{
    return key + D + texts.join(D) + D;
}

// A form with its own class name, as the translator compares it.
class TF_Sample : public QWidget
{
    Q_OBJECT
public:
    // The object names are what the table entries refer to. Label2 gets no entry in these tests,
    // so its text has to stay as it is. Both children belong to the form and are deleted with it.
    TF_Sample()
    {
        auto *b = new QToolButton(this);
        b->setObjectName("B_Sair");
        b->setText("&Sair");
        auto *l = new QLabel("Empresa", this);
        l->setObjectName("Label2");
    }
};
}

// The slots are independent: each builds its own table, dispatcher and form.
class TstI18n : public QObject
{
    Q_OBJECT

private slots:
    void printFormTableHoldsEveryLanguage()
    {
        const TranslationTable t = Est03I18n::printFormTable();
        QCOMPARE(t.sections().size(), TranslationTable::sectionNames().size());
        QCOMPARE(t.text("stCaptions_Unicode", "B_Visualiza", 2), QStringLiteral("&Ver"));
        QCOMPARE(t.text("stCaptions_Unicode", "B_Sair", 3), QStringLiteral("E&xit"));
        QCOMPARE(t.text("stHints_Unicode", "B_Imprime", 2), QStringLiteral("Imprimir el informe"));
        QCOMPARE(t.text("stFonts_Unicode", "B_Sair", 1), QStringLiteral("MS Sans Serif"));
        // The entry has a font for language 1 only; a missing text reads as an empty string and
        // not as an error.
        QCOMPARE(t.text("stFonts_Unicode", "B_Sair", 2), QString());
        // The Portuguese column of the dialog captions holds the English texts.
        QCOMPARE(t.text("stDlgsCaptions_Unicode", "Yes To All", 1), QStringLiteral("Yes to &All"));
        QCOMPARE(t.text("stDlgsCaptions_Unicode", "Ignore", 2), QStringLiteral("&Pasar por alto"));
        QCOMPARE(t.text("stCharSets_Unicode", "TF_Print_Form5", 1), QStringLiteral("ANSI_CHARSET"));
    }

    // The expected messages count lines from 1, and the tables use CRLF line ends.
    void malformedTablesNameTheLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown section") << "stCaptions_Unicode\r\nstNothing\r\n"
                                         << "translation table line 2: unknown section \"stNothing\"";
        QTest::newRow("entry first") << entry("B_Sair", {"&Sair"}) + "\r\n"
                                     << "translation table line 1: entry outside a section";
        QTest::newRow("no final delimiter") << "stCaptions_Unicode\r\nB_Sair" + QString(D) + "&Sair\r\n"
                                            << "translation table line 2: entry without its final delimiter";
    }
    void malformedTablesNameTheLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            TranslationTable::parse(text);
            // Reached only when the parser accepts the bad text; without it, a missing exception
            // would pass.
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void translatorFollowsTheDispatcher()
    {
        const QString text = "stCaptions_Unicode\r\n" + entry("TF_Sample", {"Amostra", "Muestra", "Sample"}) + "\r\n"
                             + entry("B_Sair", {"&Sair", "&Salir", "E&xit"}) + "\r\n"
                             + entry("Missing", {"a", "b", "c"}) + "\r\n" + "stHints_Unicode\r\n"
                             + entry("B_Sair", {"Fechar a janela", "", "Close the window"}) + "\r\n";
        LanguageDispatcher dispatcher;
        TF_Sample form;
        Translator tr(&form, TranslationTable::parse(text), &dispatcher);
        auto *sair = form.findChild<QToolButton *>("B_Sair");
        QVERIFY(sair);
        // No language has been set yet: building the translator already applies language 1.
        QCOMPARE(form.windowTitle(), QStringLiteral("Amostra"));
        QCOMPARE(sair->toolTip(), QStringLiteral("Fechar a janela"));

        // Attached after the translator is built, so it counts only the changes made below.
        QSignalSpy spy(&dispatcher, &LanguageDispatcher::languageChanged);
        dispatcher.setActiveLanguage(3);
        QCOMPARE(dispatcher.activeLanguageName(), QStringLiteral("English"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Sample"));
        QCOMPARE(sair->text(), QStringLiteral("E&xit"));
        QCOMPARE(form.findChild<QLabel *>("Label2")->text(), QStringLiteral("Empresa"));

        // An empty text leaves the property as it was.
        dispatcher.setActiveLanguage(2);
        QCOMPARE(sair->text(), QStringLiteral("&Salir"));
        // The Spanish hint is empty, so the tool tip still shows the English text set by the
        // previous change.
        QCOMPARE(sair->toolTip(), QStringLiteral("Close the window"));

        dispatcher.setActiveLanguage(2);   // already active: nothing happens
        // One signal for the change to 3 and one for the change to 2; the repeated 2 adds none.
        QCOMPARE(spy.count(), 2);

        // Outside the list: texts stay, the name stays the last valid one.
        dispatcher.setActiveLanguage(7);
        // The number is stored even though no language belongs to it, while the name and the texts
        // remain Spanish.
        QCOMPARE(dispatcher.activeLanguage(), 7);
        QCOMPARE(dispatcher.activeLanguageName(), QStringLiteral("Spanish"));
        QCOMPARE(sair->text(), QStringLiteral("&Salir"));

        dispatcher.setActiveLanguage(1);
        QCOMPARE(sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Amostra"));
    }

    void ownerEntryAppliesOnlyToItsOwnClass()
    {
        // A descendant form keeps its own caption: the first entry names the base class.
        const QString text = "stCaptions_Unicode\r\n" + entry("TF_Print_Form5", {"Relatorio", "Reporte", "Report"})
                             + "\r\n" + entry("B_Sair", {"&Sair", "&Salir", "E&xit"}) + "\r\n";
        LanguageDispatcher dispatcher;
        TF_Sample form;
        // Set before the translator is built, so that both its first pass and the later change
        // have to leave it alone.
        form.setWindowTitle("EST03");
        Translator tr(&form, TranslationTable::parse(text), &dispatcher);
        dispatcher.setActiveLanguage(3);
        QCOMPARE(form.windowTitle(), QStringLiteral("EST03"));
        QCOMPARE(form.findChild<QToolButton *>("B_Sair")->text(), QStringLiteral("E&xit"));
    }

    void toolkitLocalizerTranslatesQtTexts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("traducaodevexpress.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "Cancel" has no context and serves every class, whereas "QLineEdit::&Undo" is limited to
        // that one. The doubled backslash puts a backslash and an n into the file, and the loader
        // has to turn them into a line break.
        f.write("; toolkit texts\n[English]\nCancel=Cancel\n[Portuguese]\nCancel=Cancelar\n"
                "QLineEdit::&Undo=&Desfazer\nLine=Linha\\nDois\n");
        // Closing writes the buffered text to disk, which has to happen before the file is loaded.
        f.close();
        ToolkitLocalizer loc;
        QVERIFY(!loc.loadFile(dir.filePath("missing.ini")));
        QVERIFY(loc.loadFile(path));
        QCOMPARE(loc.languages(), (QStringList{"English", "Portuguese"}));
        QVERIFY(loc.isEmpty());   // no language chosen yet
        // An index into the list of languages, counted from 0 in file order, unlike the
        // dispatcher's numbers: 1 is Portuguese here.
        loc.setLanguage(1);
        loc.setActive(true);
        QCOMPARE(QCoreApplication::translate("QDialogButtonBox", "Cancel"), QStringLiteral("Cancelar"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Desfazer"));
        // The entry for QLineEdit must not leak into another class, so Qt returns the source text.
        QCOMPARE(QCoreApplication::translate("QTextEdit", "&Undo"), QStringLiteral("&Undo"));
        QCOMPARE(QCoreApplication::translate("X", "Line"), QStringLiteral("Linha\nDois"));
        loc.setActive(false);
        QCOMPARE(QCoreApplication::translate("QDialogButtonBox", "Cancel"), QStringLiteral("Cancel"));
    }

    // Qt's own texts follow the host's language, in the regional variant
    // of it where Qt has a catalog for one.
    void qtTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("regional");
        QTest::addColumn<QList<int>>("languages");   // set one after the other
        QTest::addColumn<QString>("catalog");        // what the last one loaded
        QTest::addColumn<QString>("printToFile");
        const QString pt = QStringLiteral("Imprimir para arquivo (PDF)");
        const QString es = QStringLiteral("Imprimir a archivo (PDF)");
        const QString en = QStringLiteral("Print to File (PDF)");
        // An empty list means that no language is set, so the constructor alone has to load the
        // catalog.
        QTest::newRow("Portuguese at start") << "pt_BR" << QList<int>{} << "qtbase_pt_BR.qm" << pt;
        QTest::newRow("Portuguese in Portugal: no catalog of its own") << "pt_PT" << QList<int>{1} << "qtbase_pt_BR.qm" << pt;
        QTest::newRow("Portuguese on a C machine") << "C" << QList<int>{1} << "qtbase_pt_BR.qm" << pt;
        QTest::newRow("Spanish") << "pt_BR" << QList<int>{2} << "qtbase_es.qm" << es;
        QTest::newRow("Spanish in Argentina") << "es_AR" << QList<int>{2} << "qtbase_es.qm" << es;
        // Goes through Spanish first, to show that its catalog is removed. English needs none, so
        // the catalog name is empty.
        QTest::newRow("English is Qt's own") << "pt_BR" << QList<int>{2, 3} << "" << en;
        QTest::newRow("back to Portuguese") << "pt_BR" << QList<int>{3, 1} << "qtbase_pt_BR.qm" << pt;
        QTest::newRow("a number outside the list keeps the language") << "pt_BR" << QList<int>{2, 7} << "qtbase_es.qm" << es;
    }
    void qtTextsFollowTheLanguage()
    {
        QFETCH(QString, regional);
        QFETCH(QList<int>, languages);
        QFETCH(QString, catalog);
        QFETCH(QString, printToFile);
        // A default-built QLocale is a copy of the current default, kept to restore it at the end.
        const QLocale before;
        QLocale::setDefault(QLocale(regional));
        LanguageDispatcher dispatcher;
        {
            // The inner block ends the life of this object before the last comparison, which
            // checks that its translator is gone too.
            QtTranslations qt(&dispatcher);
            for (int l : languages)
                dispatcher.setActiveLanguage(l);
            // Only the file name is compared, since the directory depends on the Qt installation.
            QCOMPARE(QFileInfo(qt.catalog()).fileName(), catalog);
            QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"), printToFile);
        }
        // Gone with the data module: Qt's own texts again.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"), QStringLiteral("Print to File (PDF)"));
        QLocale::setDefault(before);
    }
};

// The forms are widgets and need a full application object, unlike tests that run without a GUI.
QTEST_MAIN(TstI18n)
#include "tst_i18n.moc"
