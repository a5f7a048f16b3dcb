#pragma once

#include <memory>

class Database;
class QWidget;

// A lookup dialog for one use by a window: the library's shared instance
// when there is one (F_PesquisaGlobal5, F_PesquisaGlobal5Report), else a
// dialog of the window's own, released when this goes; either way it searches
// on a connection (the shared one keeps the connection it already has).
template<class Dialog>
class LookupDialog
{
public:
    LookupDialog(Dialog *shared, QWidget *parent, Database &db)
    {
        if (!shared) {
            m_own = std::make_unique<Dialog>(parent, &db);
            shared = m_own.get();
        }
        if (!shared->database())
            shared->setDatabase(&db);
        m_dialog = shared;
    }

    Dialog *operator->() const { return m_dialog; }
    Dialog &operator*() const { return *m_dialog; }

private:
    std::unique_ptr<Dialog> m_own;
    Dialog *m_dialog = nullptr;
};
