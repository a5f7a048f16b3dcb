#include "dialogs/PesquisaAtalhos.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>

void PesquisaAtalhos::instala(QWidget *janela, QLineEdit *wordSearch) const
{
    const PesquisaAtalhos a = *this;
    QPointer<QLineEdit> busca(wordSearch);
    auto enter = [a, busca, janela] {
        if (busca && busca->isVisible() && janela->focusWidget() == busca)
            a.localizar->trigger();
        else
            a.ok->trigger();
    };
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *s = new QShortcut(QKeySequence(tecla), janela);
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, janela, enter);
    }
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), janela);
    QObject::connect(esc, &QShortcut::activated, a.cancela, &QAction::trigger);
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), janela);
    QObject::connect(f3, &QShortcut::activated, a.pesquisar, &QAction::trigger);
}
