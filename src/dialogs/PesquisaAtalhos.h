#pragma once

class QAbstractItemView;
class QAction;
class QLineEdit;
class QMenu;
class QWidget;

// Keys of the lookup dialogs. The menu items show their shortcuts, but the
// keys are dispatched here, because Enter means "search" in the search text
// and "accept" everywhere else (the search text's own menu is asked first),
// and because an open list keeps its Enter and Esc.
struct PesquisaAtalhos
{
    QAction *pesquisar = nullptr; // F3
    QAction *ok = nullptr;        // Enter outside the search text
    QAction *cancela = nullptr;   // Esc
    QAction *localizar = nullptr; // Enter in the search text

    void instala(QWidget *janela, QLineEdit *wordSearch) const;
};

// The two context menus of the lookup dialogs, built alike in all three: the
// grid's ("&Localizar" F3, "OK" Enter, "Cancela" Esc, also the window's) and
// the search text's ("Localizar" Enter), with their keys installed.
struct PesquisaMenus
{
    QMenu *grade = nullptr;   // PopupMenu1
    QMenu *busca = nullptr;   // PopupMenu2
    PesquisaAtalhos acoes;

    static PesquisaMenus cria(QWidget *janela, QLineEdit *wordSearch, QAbstractItemView *grid);
};
