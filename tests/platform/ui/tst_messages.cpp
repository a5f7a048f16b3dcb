/*
 * Checks that messages meant for the user can be caught by a scoped recorder instead of opening a
 * box, and that a guarded call turns an exception into a call of the installed handler. If that
 * handler throws too, the first exception ends up as an ordinary error message. The handler is
 * shared static state, so a test that installs one sets it back to nullptr.
 */
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Messages.h"

#include <stdexcept>

#include <QtTest>

class TstMessages : public QObject
{
    Q_OBJECT
private slots:
    void recorderTakesTheMessageAndAnswers()
    {
        MessageRecorder rec(QMessageBox::No);
        QCOMPARE(Messages::question(nullptr, "Continuar?"), QMessageBox::No);
        Messages::warning(nullptr, "Data inválida");
        QCOMPARE(rec.texts(), (QStringList{"Continuar?", "Data inválida"}));
        QCOMPARE(rec.records().at(1).kind, Messages::Kind::Warning);
        QCOMPARE(rec.records().at(1).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void recorderIsRemovedWithItsScope()
    {
        { MessageRecorder rec; QVERIFY(Messages::hasRecorder()); }
        QVERIFY(!Messages::hasRecorder());
    }

    void guardSendsTheExceptionToTheHandler()
    {
        QString seen;
        ErrorGuard::setHandler([&](std::exception_ptr e, QWidget *) { seen = ErrorGuard::messageOf(e); });
        const bool ok = ErrorGuard::run(nullptr, [] { throw std::runtime_error("ORA-01722: invalid number"); });
        // Reset before the checks: a failing check returns at once, and the handler holds a
        // reference to the local seen.
        ErrorGuard::setHandler(nullptr);
        QVERIFY(!ok);
        QCOMPARE(seen, QStringLiteral("ORA-01722: invalid number"));
    }

    void failingHandlerFallsBackToThePlainBox()
    {
        MessageRecorder rec;
        ErrorGuard::setHandler([](std::exception_ptr, QWidget *) { throw std::runtime_error("handler broke"); });
        ErrorGuard::run(nullptr, [] { throw std::runtime_error("original"); });
        ErrorGuard::setHandler(nullptr);
        QCOMPARE(rec.texts(), QStringList{"original"});
        QCOMPARE(rec.records().first().kind, Messages::Kind::Error);
    }
};

QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
