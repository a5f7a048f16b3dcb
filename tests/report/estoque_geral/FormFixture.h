/*
 * Builds an in-memory SQLite database with a few host tables, registers the function that names
 * the current company and attaches the result to a Database for the code under test. The current
 * company is a single row in SESSAO: setCurrentCompany changes it and the registered function
 * reads it on each call, so a test can switch company without attaching again. Destruction runs
 * the other way round, detaching before the connection closes.
 */
#pragma once

// A small host database for the EST03 window: the few host objects its
// controls read, with codes chosen so that found and not-found cases differ.

#include "platform/db/Database.h"
#include "support/HostSchemas.h"

#include <QString>
#include <sqlite3.h>
#include <stdexcept>

// SQLite keeps this object's address as the function's user data, so a fixture must stay where it
// was built while its handle is open.
class FormFixture
{
public:
    FormFixture()
    {
        useHostSchemas();
        if (sqlite3_open(":memory:", &handle) != SQLITE_OK)
            throw std::runtime_error("cannot open the fixture database");
        // Company 1 has parameters and default warehouse 12, company 2 has rows but a NULL
        // warehouse, company 3 has no parameter rows. Chamber 5 has adjoining fields (start 1 size
        // 2, start 3 size 2, start 5 size 1, start 6 size 2), chamber 7 has none, chamber 9 has
        // sizes without positions. Tests may rely on these codes, so add rows rather than change
        // them.
        exec(R"(
CREATE TABLE NUVRA_FIS__EMPRESA (CODIGO_EMPRESA INTEGER, RAZAO_SOCIAL TEXT);
INSERT INTO NUVRA_FIS__EMPRESA VALUES (1, 'FRIGORIFICO MODELO LTDA'), (2, 'CARNES DO SUL SA'), (3, 'SEM PARAMETROS ME');
CREATE TABLE NUVRA_PCP__PARAMETROS (CODIGO_EMPRESA INTEGER, IMPRIME_LOTE_ABATE_TESTEIRA INTEGER);
INSERT INTO NUVRA_PCP__PARAMETROS VALUES (1, 1), (2, 0);
CREATE TABLE NUVRA_VEN__PARAMETROS (CODIGO_EMPRESA INTEGER, ALMOXARIFADO_PADRAO INTEGER);
INSERT INTO NUVRA_VEN__PARAMETROS VALUES (1, 12), (2, NULL);
CREATE TABLE NUVRA_MAT__ALMOXARIFADO (CODIGO_ALMOXARIFADO INTEGER, NOME TEXT, ATIVO INTEGER, CODIGO_EMPRESA INTEGER);
INSERT INTO NUVRA_MAT__ALMOXARIFADO VALUES (12, 'EXPEDICAO CENTRAL', 1, 1), (15, 'CAMARAS DE ESTOCAGEM', 1, 1), (20, 'DEPOSITO SUL', 1, 2);
CREATE TABLE NUVRA_MAT__CAMARA (ID_CAMARA INTEGER, CODIGO_CAMARA INTEGER, DESCRICAO TEXT, NUMERO_CAMARA INTEGER,
  POSICAO_CAMARA INTEGER, TAMANHO_CAMARA INTEGER, POSICAO_RUA INTEGER, TAMANHO_RUA INTEGER,
  POSICAO_COLUNA INTEGER, TAMANHO_COLUNA INTEGER, POSICAO_NIVEL INTEGER, TAMANHO_NIVEL INTEGER,
  POSICAO_APTO INTEGER, TAMANHO_APTO INTEGER);
INSERT INTO NUVRA_MAT__CAMARA VALUES
  (101, 5, 'CAMARA 05 CONGELADOS', 5, NULL, NULL, 1, 2, 3, 2, 5, 1, 6, 2),
  (102, 7, 'CAMARA 07 RESFRIADOS', 7, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (103, 9, 'CAMARA 09 SO TAMANHO', 9, NULL, 2, NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL);
CREATE TABLE NUVRA_MAT__ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO INTEGER, ID_CAMARA INTEGER,
  CODIGO_ALMOXARIFADO INTEGER, BUSCA INTEGER, DESCRICAO TEXT, ATIVO INTEGER);
INSERT INTO NUVRA_MAT__ENDERECO_ALMOXARIFADO VALUES (9001, 102, 12, 300, 'RUA 3 - PALETE 00', 1);
CREATE TABLE NUVRA_VEN__LINHA (SEQUENCIAL_LINHA INTEGER, CODIGO_LINHA TEXT, DESCRICAO TEXT);
INSERT INTO NUVRA_VEN__LINHA VALUES (1, '10', 'BOVINOS CONGELADOS'), (2, '20', 'MIUDOS BOVINOS');
CREATE TABLE NUVRA_VEN__TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO INTEGER, DESCRICAO TEXT);
INSERT INTO NUVRA_VEN__TIPO_CONSERVACAO VALUES (1, 'CONGELADO'), (2, 'RESFRIADO');
CREATE TABLE NUVRA_VEN__PRODUTO (CODIGO_PRODUTO INTEGER, DESCRICAO TEXT, SEQUENCIAL_LINHA INTEGER, ID_TIPO_CONSERVACAO INTEGER);
INSERT INTO NUVRA_VEN__PRODUTO VALUES (1001, 'CONTRA FILE CONGELADO', 1, 1), (2001, 'FIGADO RESFRIADO', 2, 2);
CREATE TABLE NUVRA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA INTEGER, DESCRICAO TEXT, CODIGO_EMPRESA INTEGER, NUMERO_REFERENCIA_CLIENTE TEXT);
INSERT INTO NUVRA_VEN__ORDEM_VENDA VALUES (500, 'EXPORTACAO HONG KONG', 1, 'HK-77');
CREATE TABLE NUVRA_VEN__PRODUTO_MIX (ID_PRODUTO_MIX INTEGER, DESCRICAO TEXT);
INSERT INTO NUVRA_VEN__PRODUTO_MIX VALUES (3, 'MIX CHURRASCO');
CREATE TABLE NUVRA_MAT__ESPECIE (CODIGO_ESPECIE TEXT, DESCRICAO TEXT);
INSERT INTO NUVRA_MAT__ESPECIE VALUES ('DV', 'DEVOLUCAO'), ('TR', 'TRANSFERENCIA'), ('VE', 'VENDA');
CREATE TABLE SESSAO (EMPRESA INTEGER);
INSERT INTO SESSAO VALUES (1);
)");
        // Takes no arguments and is not marked deterministic, so SQLite does not treat its result
        // as constant when the company changes.
        sqlite3_create_function(handle, "NUVRA__PKG_NUVRA__GET_EMPRESA", 0, SQLITE_UTF8, this, &getEmpresa, nullptr,
                                nullptr);
        db.attach(handle);
    }
    ~FormFixture()
    {
        // db is a member and outlives this body; without the detach it would still hold a closed
        // handle.
        db.detach();
        sqlite3_close(handle);
    }

    // Runs one or more statements and throws at the first error; those before it keep their effect
    // unless the script opened a transaction.
    void exec(const char *sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // Copied first, because the message belongs to SQLite and is gone after sqlite3_free.
            const QString m = QString::fromUtf8(err);
            sqlite3_free(err);
            throw std::runtime_error(m.toStdString());
        }
    }
    // Takes effect at the next call of the SQL function. The number is not checked against the
    // company table, so an unknown company can be set as well.
    void setCurrentCompany(int company)
    {
        exec(QStringLiteral("UPDATE SESSAO SET EMPRESA = %1").arg(company).toUtf8().constData());
    }

    sqlite3 *handle = nullptr;
    Database db;

private:
    // Called by SQLite in the middle of another statement; a second statement on the same
    // connection is allowed there.
    static void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
    {
        auto *self = static_cast<FormFixture *>(sqlite3_user_data(ctx));
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(self->handle, "SELECT EMPRESA FROM SESSAO", -1, &st, nullptr);
        // With SESSAO emptied the function gives NULL, meaning no current company.
        if (sqlite3_step(st) == SQLITE_ROW)
            sqlite3_result_int(ctx, sqlite3_column_int(st, 0));
        else
            sqlite3_result_null(ctx);
        // A statement left open would make sqlite3_close in the destructor refuse with
        // SQLITE_BUSY.
        sqlite3_finalize(st);
    }
};
