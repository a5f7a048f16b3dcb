// The tool bars as drawn: the lookup dialogs' 70 x 26 buttons with the glyph
// above the caption and their 81-wide operator list; the report window's
// glyphs legible above the same captions. A glyph and its caption fit in the
// button when the button's own size hint does not pass its 26 pixels.

#include "LookupFixture.h"

#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "dialogs/TF_PesquisaMultiplaSelecao5.h"
#include "report/output/TF_Print_Form5.h"

#include <QComboBox>
#include <QToolButton>
#include <QtTest>

namespace
{
// The height of what a glyph draws (its non-transparent rows) at a size.
int drawnHeight(const QIcon &icon, const QSize &size)
{
    // ARGB32 holds alpha apart from the colours, giving the scan one known format whatever the
    // icon's pixmap uses.
    const QImage img = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    int top = -1;
    int bottom = -1;
    // Alpha runs to 255, so the limit of 64 ignores faint smoothed edges. Gaps between the first
    // and last drawn rows still count as height.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 64) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    // Both end rows count: a glyph on rows 2 to 12 is 11 high. An empty picture needs its own
    // case, since -1 and -1 would give 1.
    return top < 0 ? 0 : bottom - top + 1;
}

// The tick of "OK" (green) lies above its caption (navy or black).
void checkGlyphAboveCaption(QToolButton *ok)
{
    const QImage img = ok->grab().toImage();
    // The scan goes down row by row: greenBottom is overwritten until it holds the lowest green
    // row, while textTop keeps the first dark one. Both stay -1 if nothing matches, which the
    // checks after the loop catch before comparing them.
    int greenBottom = -1;
    int textTop = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.green() > 100 && c.red() < 80 && c.blue() < 80)
                greenBottom = y;
            if (textTop < 0 && c.red() < 60 && c.green() < 60 && c.blue() < 140 && qAbs(c.green() - 140) > 40)
                textTop = y;
        }
    QVERIFY(greenBottom >= 0);
    QVERIFY(textTop >= 0);
    // One shared row is tolerated: a tick ending on row 14 passes with a caption from row 13, but
    // not from row 12.
    QVERIFY2(greenBottom <= textTop + 1, qPrintable(QStringLiteral("tick down to %1, caption from %2").arg(greenBottom).arg(textTop)));
    // Asks for at least eight rows below the caption's first; in an image 26 high the caption can
    // start no lower than row 17.
    QVERIFY2(textTop + 8 < img.height(), "the caption is cut");
}

// A failed check here returns only from this function, so callers ask QTest::currentTestFailed()
// before going on to the next button.
void checkButton(QToolButton *b, const QSize &size)
{
    QVERIFY(b);
    QCOMPARE(b->size(), size);
    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
    // A glyph of at least 11 of its 12 pixels, not a dot.
    QVERIFY2(drawnHeight(b->icon(), b->iconSize()) >= 11, qPrintable(b->objectName()));
    QVERIFY2(b->sizeHint().height() <= size.height(),
             qPrintable(QStringLiteral("%1: glyph and caption need %2 pixels")
                            .arg(b->objectName())
                            .arg(b->sizeHint().height())));
}
}

class TstToolBars : public QObject
{
    Q_OBJECT

    LookupFixture *fx = nullptr;

private slots:
    void initTestCase() { fx = new LookupFixture; }
    void cleanupTestCase() { delete fx; }

    // Captions pair with buttons by position, so both lists of a row need the same length and
    // order. They keep the "&" of the shortcut because text() returns it.
    void lookupDialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("TF_PesquisaGlobal5") << "TF_PesquisaGlobal5" << QStringList{"B_OK", "B_Cancela", "B_Localiza"}
                                            << QStringList{"&OK", "&Cancela", "&Localizar"};
        QTest::newRow("TF_PesquisaGlobal5Report") << "TF_PesquisaGlobal5Report"
                                                  << QStringList{"B_OK", "B_Cancela", "B_Localiza"}
                                                  << QStringList{"&OK", "&Cancela", "&Localizar"};
        QTest::newRow("TF_PesquisaMultiplaSelecao5")
            << "TF_PesquisaMultiplaSelecao5" << QStringList{"B_OK", "B_Cancela", "B_SelecionarTudo", "B_Localiza"}
            << QStringList{"&OK", "&Cancela", "Selecionar &Tudo", "&Localizar"};
    }
    void lookupDialogs()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, captions);
        const QString sql = QStringLiteral("SELECT codigo_linha \"Código\", descricao \"Linha\" FROM nuvra_ven.linha");
        // Owns whichever dialog the row names, while open keeps the pointer of the concrete type,
        // since the three Open calls take different arguments. The closure must not be called once
        // d is gone.
        std::unique_ptr<QDialog> d;
        std::function<void()> open;
        if (dialog == QLatin1String("TF_PesquisaGlobal5")) {
            auto *g = new TF_PesquisaGlobal5(nullptr, &fx->db);
            d.reset(g);
            open = [g, sql] { g->Open(sql, 1, 2, 1, pgWordSearch, QString()); };
        } else if (dialog == QLatin1String("TF_PesquisaGlobal5Report")) {
            auto *r = new TF_PesquisaGlobal5Report(nullptr, &fx->db);
            d.reset(r);
            // This dialog's Open takes no arguments here, so the query has to be in place before
            // the call.
            r->parametrosPesquisa.Sql = sql;
            open = [r] { r->Open(); };
        } else {
            auto *m = new TF_PesquisaMultiplaSelecao5(nullptr, &fx->db);
            d.reset(m);
            open = [m, sql] { m->Open(sql, 1, 2, 3, pgWordSearchMultiplaSelecao, QString()); };
        }
        // Shows that the lambda ran. Without it, a dialog that never opened would skip every check
        // and the test would pass.
        bool checked = false;
        quandoAberto(*d, [&] {
            checked = true;
            for (int i = 0; i < buttons.size(); ++i) {
                auto *b = d->findChild<QToolButton *>(buttons[i]);
                QVERIFY2(b, qPrintable(buttons[i]));
                QCOMPARE(b->text(), captions[i]);
                // "Selecionar Tudo" needs a wider button for its caption.
                checkButton(b, QSize(buttons[i] == QLatin1String("B_SelecionarTudo") ? 90 : 70, 26));
                if (QTest::currentTestFailed())
                    return;
            }
            auto *operators = d->findChild<QComboBox *>("ComboBox2");
            // With 24 pixels set aside in the check below, the operator's text may take up to 57
            // of the 81.
            QCOMPARE(operators->width(), 81);
            // The longest operator fits the list.
            QVERIFY(operators->fontMetrics().horizontalAdvance(QStringLiteral("Finalizado")) + 24 <= 81);
            checkGlyphAboveCaption(d->findChild<QToolButton *>("B_OK"));
        });
        open();
        QVERIFY(checked);
    }

    void reportWindow()
    {
        TF_Print_Form5 f;
        f.show();
        // The window is shown without a blocking call, so the checks follow directly, once it is
        // on screen and its layout has set the sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QList<QPair<const char *, QString>> buttons = {
            {"B_Visualiza", "&Visualiza"}, {"B_Imprime", "&Imprime"}, {"B_Sair", "&Sair"}};
        for (const auto &[name, caption] : buttons) {
            auto *b = f.findChild<QToolButton *>(QLatin1String(name));
            QVERIFY2(b, name);
            QCOMPARE(b->text(), caption);
            // Buttons here are 65 wide, against 70 in the lookup dialogs, but get the same glyph
            // and caption checks.
            checkButton(b, QSize(65, 26));
            if (QTest::currentTestFailed())
                return;
        }
        // Leaves 11 pixels of the bar beyond the 26 of a button.
        QCOMPARE(f.findChild<QWidget *>("Panel_ToolBar")->height(), 37);
    }
};

QTEST_MAIN(TstToolBars)
#include "tst_toolbars.moc"
