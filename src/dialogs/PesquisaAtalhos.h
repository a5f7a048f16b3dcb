#pragma once

class QAction;
class QLineEdit;
class QWidget;

// Keys of the lookup dialogs. The menu items show their shortcuts, but the
// keys are dispatched here, because Enter means "search" in the search text
// and "accept" everywhere else (the search text's own menu is asked first).
struct PesquisaAtalhos
{
    QAction *pesquisar = nullptr; // F3
    QAction *ok = nullptr;        // Enter outside the search text
    QAction *cancela = nullptr;   // Esc
    QAction *localizar = nullptr; // Enter in the search text

    void instala(QWidget *janela, QLineEdit *wordSearch) const;
};
