#include "dialogs/PesquisaAtalhos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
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

PesquisaMenus PesquisaMenus::cria(QWidget *janela, QLineEdit *wordSearch, QAbstractItemView *grid)
{
    PesquisaMenus m;
    const auto acao = [](QMenu *menu, const QString &texto, const char *nome, int tecla) {
        QAction *a = menu->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        a->setShortcut(QKeySequence(tecla));
        a->setShortcutVisibleInContextMenu(true);
        return a;
    };
    m.grade = new QMenu(janela);
    m.grade->setObjectName(QStringLiteral("PopupMenu1"));
    m.acoes.pesquisar = acao(m.grade, QStringLiteral("&Localizar"), "Pesquisar1", Qt::Key_F3);
    m.grade->addSeparator();
    m.acoes.ok = acao(m.grade, QStringLiteral("OK"), "OK1", Qt::Key_Return);
    m.acoes.cancela = acao(m.grade, QStringLiteral("Cancela"), "Cancela1", Qt::Key_Escape);
    m.busca = new QMenu(janela);
    m.busca->setObjectName(QStringLiteral("PopupMenu2"));
    m.acoes.localizar = acao(m.busca, QStringLiteral("Localizar"), "Localizar1", Qt::Key_Return);

    QMenu *grade = m.grade;
    QMenu *busca = m.busca;
    wordSearch->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(wordSearch, &QWidget::customContextMenuRequested, janela,
                     [busca, wordSearch](const QPoint &p) { busca->exec(wordSearch->mapToGlobal(p)); });
    QObject::connect(grid, &QWidget::customContextMenuRequested, janela,
                     [grade, grid](const QPoint &p) { grade->exec(grid->viewport()->mapToGlobal(p)); });
    QObject::connect(janela, &QWidget::customContextMenuRequested, janela,
                     [grade, janela](const QPoint &p) { grade->exec(janela->mapToGlobal(p)); });
    m.acoes.instala(janela, wordSearch);
    return m;
}
