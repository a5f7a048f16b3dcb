#pragma once

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "support/HostSchemas.h"

#include <QDialog>
#include <QTimer>
#include <sqlite3.h>
#include <functional>
#include <stdexcept>

// A small host database in memory with the tables the lookups list, reached
// through the Oracle dialect like the host's own connection.
class LookupFixture
{
public:
    LookupFixture()
    {
        useHostSchemas();
        if (sqlite3_open(":memory:", &m_handle) != SQLITE_OK)
            throw std::runtime_error("cannot open the fixture database");
        db.attach(m_handle);
        exec("CREATE TABLE NUVRA_VEN__LINHA (CODIGO_LINHA INTEGER, DESCRICAO TEXT)");
        const char *linhas[][2] = {{"1", "BOVINOS"},           {"2", "Suínos"},
                                   {"3", "Miúdos bovinos"},    {"4", "D'Avila Cortes"},
                                   {"5", "Cortes 10% magros"}, {"6", "Cortes 100 gramas"},
                                   {"7", "aves"}};
        for (const auto &l : linhas)
            insert("INSERT INTO NUVRA_VEN__LINHA VALUES (:C, :D)", {{"C", QString(l[0]).toInt()}, {"D", l[1]}});

        exec("CREATE TABLE NUVRA_MAT__ALMOXARIFADO (CODIGO_ALMOXARIFADO INTEGER, CODIGO_EMPRESA INTEGER,"
             " NOME TEXT, ATIVO INTEGER)");
        const char *almox[][3] = {{"10", "Câmara Central", "1"}, {"11", "Expedição", "1"},
                                  {"12", "Depósito Antigo", "0"}, {"13", "Túnel de Congelamento", "1"},
                                  {"14", "Galpão Desativado", "0"}};
        for (const auto &a : almox)
            insert("INSERT INTO NUVRA_MAT__ALMOXARIFADO VALUES (:C, 1, :N, :A)",
                   {{"C", QString(a[0]).toInt()}, {"N", a[1]}, {"A", QString(a[2]).toInt()}});

        exec("CREATE TABLE NUVRA_PEC__LOTE_ABATE (NUMERO_LOTE INTEGER, DATA DATE, SEQUENCIA INTEGER)");
        for (int i = 1; i <= 6; ++i)
            insert("INSERT INTO NUVRA_PEC__LOTE_ABATE VALUES (:N, :D, :S)",
                   {{"N", 2400 + i}, {"D", QDate(2024, 3, i)}, {"S", i}});
    }

    ~LookupFixture()
    {
        db.detach();
        sqlite3_close(m_handle);
    }

    void exec(const QString &sql)
    {
        Query q(db);
        q.setSqlText(sql);
        q.execSql();
    }

    void insert(const QString &sql, const QList<QPair<QString, QVariant>> &valores)
    {
        Query q(db);
        q.setSqlText(sql);
        for (const auto &v : valores)
            q.setParam(v.first, v.second);
        q.execSql();
    }

    Database db;

private:
    sqlite3 *m_handle = nullptr;
};

// Runs `acao` once the modal dialog is up and its own show handling has run
// (that is queued by the show itself), then makes sure the dialog is closed so
// that a failed check can never leave a test waiting on a modal loop.
inline void quandoAberto(QDialog &dlg, std::function<void()> acao)
{
    QTimer::singleShot(0, &dlg, [&dlg, acao] {
        QTimer::singleShot(0, &dlg, [&dlg, acao] {
            acao();
            if (dlg.isVisible())
                dlg.reject();
        });
    });
}
