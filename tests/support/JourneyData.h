#pragma once

// What the journeys add to the statement fixture: a second warehouse of
// company 1 (12) holding a copy of label 7 (FIGADO, 2157.72 kg, box 107) and
// one of company 2 (13) holding a copy of label 16 (COSTELA, box 116); the
// default warehouses of companies 1 (10) and 2 (20); mix 3 of PICANHA and
// FIGADO; the fixture's user may see companies 1 and 2; the product register
// of the fixture's five products. (The slaughter lots are the fixture's.)

#include "support/StatementFixture.h"

#include "platform/db/Query.h"

inline void addJourneyData(StatementFixture &fx)
{
    fx.exec(QStringLiteral(R"SQL(
INSERT INTO NUVRA_MAT__ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES
  (12, 1, 'EXPEDICAO NORTE'), (13, 2, 'CAMARA SUL DOIS');
INSERT INTO NUVRA_VEN__PARAMETROS (CODIGO_EMPRESA, ALMOXARIFADO_PADRAO) VALUES (1, 10), (2, 20);
CREATE TEMP TABLE COPIA AS SELECT * FROM NUVRA__V_POSICAO_ETIQUETA WHERE ID IN (7, 16);
UPDATE COPIA SET CODIGO_ALMOXARIFADO = CASE ID WHEN 7 THEN 12 ELSE 13 END, ID = ID + 100, NUMERO_CAIXA = ID + 100;
UPDATE COPIA SET PESO = 2157.72 WHERE ID = 107;
INSERT INTO NUVRA__V_POSICAO_ETIQUETA SELECT * FROM COPIA;
DROP TABLE COPIA;
INSERT INTO NUVRA_VEN__PRODUTO_MIX VALUES (3, 'MIX CHURRASCO');
INSERT INTO NUVRA_VEN__PRODUTO_MIX_ITEM VALUES (3, 1001), (3, 1003);
INSERT INTO NUVRA_VEN__PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, ID_TIPO_CONSERVACAO) VALUES
  (1001, '101', 'PICANHA', 1, 1), (1002, '25', 'COSTELA', 1, 1), (1003, '300', 'FIGADO', 2, 1),
  (1004, '40', 'SEBO', 2, 1), (1005, '5', 'MEIA CARCACA', 1, 1);
INSERT INTO NUVRA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('ESTOQUISTA', 1), ('ESTOQUISTA', 2);
)SQL"));
}

inline void setSessionCompany(Database &db, int company)
{
    Query q(db);
    q.setSql({QStringLiteral("SELECT NUVRA.PKG_NUVRA.SET_EMPRESA(:E) FROM DUAL")});
    q.setParam(QStringLiteral("E"), company);
    q.open();
}
