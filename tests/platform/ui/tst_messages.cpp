#include "platform/ui/Messages.h"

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
};

QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
