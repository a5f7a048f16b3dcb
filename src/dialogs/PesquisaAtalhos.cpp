/*
 * Builds the two context menus and routes Enter, Esc and F3 to their actions. cria makes the
 * menus, connects the right-click requests and finally calls instala, which adds an event filter
 * for Enter and Esc and a shortcut for F3. Menus, filter and shortcut are children of the window
 * and are destroyed with it.
 */
#include "dialogs/PesquisaAtalhos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>

namespace
{
// Enter and Esc as the window gets them: the keys its controls leave alone
// (the search text, the grid, a closed list) come up to it, while an open
// list or menu keeps its own (Enter there picks an item, Esc closes it).
class TeclasDaJanela : public QObject
{
public:
    TeclasDaJanela(QWidget *janela, QLineEdit *wordSearch, const PesquisaAtalhos &acoes)
        : QObject(janela), m_janela(janela), m_busca(wordSearch), m_acoes(acoes)
    {
        janela->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_janela || event->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        // Enter on the numeric keypad carries KeypadModifier, which is therefore ignored.
        // Ctrl+Enter or Shift+Enter goes on to the window untouched.
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The search text must be visible as well as focused, so Enter accepts when the search
            // panel is hidden.
            if (m_busca && m_busca->isVisible() && m_janela->focusWidget() == m_busca)
                m_acoes.localizar->trigger();
            else
                m_acoes.ok->trigger();
            // Returning true keeps the key from QDialog, whose own handling of Enter and Esc would
            // act a second time.
            return true;
        case Qt::Key_Escape:
            m_acoes.cancela->trigger();
            return true;
        default:
            return false;
        }
    }

private:
    QWidget *m_janela;
    QPointer<QLineEdit> m_busca;
    PesquisaAtalhos m_acoes;
};
}

void PesquisaAtalhos::instala(QWidget *janela, QLineEdit *wordSearch) const
{
    new TeclasDaJanela(janela, wordSearch, *this);
    // Triggering a disabled action does nothing, so F3 has no effect while pesquisar is disabled.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), janela);
    QObject::connect(f3, &QShortcut::activated, pesquisar, &QAction::trigger);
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

    // The lambdas outlive the local m, so they capture copies of its pointers.
    QMenu *grade = m.grade;
    QMenu *busca = m.busca;
    // Replaces the line edit's standard editing menu. The policy is set here for the search text
    // alone; grid and window emit their request only if theirs is also Qt::CustomContextMenu.
    wordSearch->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(wordSearch, &QWidget::customContextMenuRequested, janela,
                     [busca, wordSearch](const QPoint &p) { busca->exec(wordSearch->mapToGlobal(p)); });
    // A scroll area reports this position in viewport coordinates, so mapping from the grid itself
    // would be off by its headers.
    QObject::connect(grid, &QWidget::customContextMenuRequested, janela,
                     [grade, grid](const QPoint &p) { grade->exec(grid->viewport()->mapToGlobal(p)); });
    QObject::connect(janela, &QWidget::customContextMenuRequested, janela,
                     [grade, janela](const QPoint &p) { grade->exec(janela->mapToGlobal(p)); });
    // Has to come last, because the key filter copies the action pointers as they are at this
    // moment.
    m.acoes.instala(janela, wordSearch);
    return m;
}
