/*
 * Builds the tables, view and indexes of a SQLite host database and keeps two small services on
 * top of them: named settings and role passwords. Tables come first, since the indexes and the
 * settings both need them; the label indexes are a separate step so that bulk loading can run
 * before it. Role passwords have no table of their own: they are written and read through the
 * settings functions, as one text holding the method, rounds, salt and digest. Checking a password
 * repeats the derivation with the stored salt and rounds and compares the digests. The date parser
 * stands apart, touches no database and turns typed text into a day count.
 */
#include "host/HostDatabase.h"
#include "host/SqliteUtil.h"

#include <QCryptographicHash>
#include <QDate>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// Persistent objects. Code columns that hold digits are TEXT (CODIGO_LINHA,
// CODIGO_PRODUTO) as in the ERP; numeric codes are INTEGER. Dates are declared
// DATE (day counts, which the db layer gives back as dates).
const char *const kSchema = R"SQL(
CREATE TABLE NUVRA__PARAMETRO_HOST (
  NOME  TEXT PRIMARY KEY,
  VALOR TEXT
);
CREATE TABLE NUVRA__USUARIO_EMPRESA (
  USUARIO        TEXT    NOT NULL,
  CODIGO_EMPRESA INTEGER NOT NULL,
  PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

CREATE TABLE NUVRA_FIS__EMPRESA (
  CODIGO_EMPRESA INTEGER PRIMARY KEY,
  RAZAO_SOCIAL   TEXT NOT NULL,
  NOME_FANTASIA  TEXT,
  CNPJ           TEXT,
  CIDADE         TEXT,
  UF             TEXT,
  LOGOTIPO       BLOB
);
CREATE TABLE NUVRA_FIS__INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA INTEGER,
  DATA           DATE,
  CHAVE          INTEGER,
  ESPECIE        TEXT,
  DOCUMENTO      TEXT,
  DESCRICAO_ERRO TEXT
);

CREATE TABLE NUVRA_MAT__ALMOXARIFADO (
  CODIGO_ALMOXARIFADO INTEGER PRIMARY KEY,
  CODIGO_EMPRESA      INTEGER NOT NULL,
  NOME                TEXT    NOT NULL,
  ATIVO               INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE NUVRA_MAT__CAMARA (
  ID_CAMARA            INTEGER PRIMARY KEY,
  CODIGO_CAMARA        INTEGER NOT NULL UNIQUE,
  NUMERO_CAMARA        INTEGER,
  DESCRICAO            TEXT,
  CODIGO_ALMOXARIFADO  INTEGER,
  NAO_DISPONIVEL_VENDA INTEGER,
  POSICAO_CAMARA INTEGER, TAMANHO_CAMARA INTEGER,
  POSICAO_RUA    INTEGER, TAMANHO_RUA    INTEGER,
  POSICAO_COLUNA INTEGER, TAMANHO_COLUNA INTEGER,
  POSICAO_NIVEL  INTEGER, TAMANHO_NIVEL  INTEGER,
  POSICAO_APTO   INTEGER, TAMANHO_APTO   INTEGER
);
CREATE TABLE NUVRA_MAT__ENDERECO_ALMOXARIFADO (
  ID_ENDERECO_ALMOXARIFADO INTEGER PRIMARY KEY,
  ID_CAMARA                INTEGER NOT NULL,
  CODIGO_ALMOXARIFADO      INTEGER NOT NULL,
  BUSCA                    INTEGER NOT NULL,
  DESCRICAO                TEXT    NOT NULL,
  ATIVO                    INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX NUVRA_MAT__ENDERECO_ALMOXARIFADO_I1 ON NUVRA_MAT__ENDERECO_ALMOXARIFADO (ID_CAMARA);
CREATE INDEX NUVRA_MAT__ENDERECO_ALMOXARIFADO_I2 ON NUVRA_MAT__ENDERECO_ALMOXARIFADO (BUSCA);
CREATE TABLE NUVRA_MAT__ESPECIE (
  CODIGO_ESPECIE TEXT PRIMARY KEY,
  DESCRICAO      TEXT NOT NULL
);
CREATE TABLE NUVRA_MAT__FAMILIA (
  CODIGO_FAMILIA INTEGER PRIMARY KEY,
  NOME           TEXT NOT NULL
);
CREATE TABLE NUVRA_MAT__GRUPO (
  CODIGO_FAMILIA INTEGER NOT NULL,
  CODIGO_GRUPO   INTEGER NOT NULL,
  NOME           TEXT    NOT NULL,
  PRIMARY KEY (CODIGO_FAMILIA, CODIGO_GRUPO)
);
CREATE TABLE NUVRA_MAT__MATERIAL (
  CODIGO_MATERIAL INTEGER PRIMARY KEY,
  DESCRICAO       TEXT NOT NULL,
  CODIGO_FAMILIA  INTEGER,
  CODIGO_GRUPO    INTEGER,
  UNIDADE         TEXT
);

CREATE TABLE NUVRA_VEN__LINHA (
  SEQUENCIAL_LINHA INTEGER PRIMARY KEY,
  CODIGO_LINHA     TEXT NOT NULL UNIQUE,
  DESCRICAO        TEXT
);
CREATE TABLE NUVRA_VEN__TIPO_CONSERVACAO (
  ID_TIPO_CONSERVACAO INTEGER PRIMARY KEY,
  DESCRICAO           TEXT NOT NULL
);
CREATE TABLE NUVRA_VEN__PRODUTO (
  SEQUENCIAL_PRODUTO  INTEGER PRIMARY KEY,
  CODIGO_PRODUTO      TEXT NOT NULL,
  DESCRICAO           TEXT NOT NULL,
  SEQUENCIAL_LINHA    INTEGER,
  ID_TIPO_CONSERVACAO INTEGER,
  CODIGO_MATERIAL     INTEGER,
  TIPO_CLASSIFICACAO  TEXT,
  DIAS_VALIDADE       INTEGER,
  PESO_PADRAO         REAL
);
CREATE INDEX NUVRA_VEN__PRODUTO_I1 ON NUVRA_VEN__PRODUTO (CODIGO_PRODUTO);
CREATE TABLE NUVRA_VEN__PRODUTO_MIX (
  ID_PRODUTO_MIX INTEGER PRIMARY KEY,
  DESCRICAO      TEXT NOT NULL
);
CREATE TABLE NUVRA_VEN__PRODUTO_MIX_ITEM (
  ID_PRODUTO_MIX     INTEGER NOT NULL,
  SEQUENCIAL_PRODUTO INTEGER NOT NULL,
  PRIMARY KEY (ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO)
);
CREATE TABLE NUVRA_VEN__ORDEM_VENDA (
  ID_ORDEM_VENDA            INTEGER PRIMARY KEY,
  CODIGO_EMPRESA            INTEGER,
  DESCRICAO                 TEXT,
  NUMERO_REFERENCIA_CLIENTE TEXT,
  CLIENTE                   TEXT,
  DATA_EMISSAO              DATE,
  ID_DESTINO_ABATE          INTEGER
);
CREATE TABLE NUVRA_VEN__PARAMETROS (
  CODIGO_EMPRESA      INTEGER PRIMARY KEY,
  ALMOXARIFADO_PADRAO INTEGER
);

CREATE TABLE NUVRA_PCP__PARAMETROS (
  CODIGO_EMPRESA              INTEGER PRIMARY KEY,
  IMPRIME_LOTE_ABATE_TESTEIRA INTEGER,
  MASCARA_RASTREABILIDADE     TEXT
);
CREATE TABLE NUVRA_PCP__TABELA_PCP (
  ID_TABELA_PCP  INTEGER PRIMARY KEY,
  CODIGO_EMPRESA INTEGER NOT NULL,
  DATA_PRODUCAO  DATE    NOT NULL,
  DESCRICAO      TEXT
);
CREATE TABLE NUVRA_PCP__ITEM_TABELA_PCP (
  ID_ITEM_TABELA_PCP   INTEGER PRIMARY KEY,
  ID_TABELA_PCP        INTEGER NOT NULL,
  SEQUENCIAL_PRODUTO   INTEGER NOT NULL,
  CODIGO_EMPRESA       INTEGER NOT NULL,
  ID_ORDEM_VENDA       INTEGER,
  RASTREABILIDADE      TEXT,
  QUANTIDADE_PLANEJADA REAL
);
CREATE UNIQUE INDEX NUVRA_PCP__ITEM_TABELA_PCP_U1 ON NUVRA_PCP__ITEM_TABELA_PCP (ID_TABELA_PCP, SEQUENCIAL_PRODUTO);
CREATE TABLE NUVRA_PCP__LOTE_SEPARACAO (
  ID_LOTE_SEPARACAO INTEGER PRIMARY KEY,
  CODIGO_EMPRESA    INTEGER NOT NULL,
  DATA_LOTE         DATE    NOT NULL,
  SEQUENCIA_LOTE    INTEGER NOT NULL,
  DESCRICAO         TEXT
);
CREATE TABLE NUVRA_PCP__PRE_ETIQUETA (
  ID_PRE_ETIQUETA    INTEGER PRIMARY KEY,
  ID_TABELA_PCP      INTEGER NOT NULL,
  SEQUENCIAL_PRODUTO INTEGER NOT NULL,
  ID_LOTE_SEPARACAO  INTEGER NOT NULL,
  DATA               DATE
);
CREATE TABLE NUVRA_PCP__PRODUCAO_AUTOMATICA (
  ID_PRODUCAO_AUTOMATICA INTEGER PRIMARY KEY,
  ID_PRE_ETIQUETA        INTEGER NOT NULL,
  ID_LOTE_ENTRADA        INTEGER NOT NULL,
  DATA                   DATE
);
CREATE TABLE NUVRA_PCP__QUARTEIO (
  ID_QUARTEIO       INTEGER PRIMARY KEY,
  ID_LOTE_ENTRADA   INTEGER NOT NULL,
  ID_REGISTRO_ABATE INTEGER NOT NULL,
  BANDA             INTEGER NOT NULL,
  PESO              REAL
);

CREATE TABLE NUVRA_PEC__ORDEM_COMPRA_GADO (
  ID_ORDEM_COMPRA_GADO INTEGER PRIMARY KEY,
  CODIGO_EMPRESA       INTEGER NOT NULL,
  FORNECEDOR           TEXT,
  DATA                 DATE
);
CREATE TABLE NUVRA_PEC__LOTE_ABATE (
  ID_LOTE_ABATE        INTEGER PRIMARY KEY,
  ID_ORDEM_COMPRA_GADO INTEGER NOT NULL,
  NUMERO_LOTE          INTEGER NOT NULL,
  DATA                 DATE    NOT NULL,
  SEQUENCIA            INTEGER NOT NULL,
  QUANTIDADE_ANIMAIS   INTEGER
);
CREATE TABLE NUVRA_PEC__LINHA_ABATE (
  ID_LINHA_ABATE INTEGER PRIMARY KEY,
  DESCRICAO      TEXT NOT NULL
);
CREATE TABLE NUVRA_PEC__NOMENCLATURA_ABATE (
  ID_NOMENCLATURA_ABATE INTEGER PRIMARY KEY,
  CODIGO_NOMENCLATURA   INTEGER NOT NULL,
  NOMENCLATURA          TEXT    NOT NULL,
  ID_LINHA_ABATE        INTEGER
);
CREATE TABLE NUVRA_PEC__QUALIDADE_CARCACA (
  ID_QUALIDADE_CARCACA INTEGER PRIMARY KEY,
  DESCRICAO            TEXT NOT NULL
);
CREATE TABLE NUVRA_PEC__CARCACA_PESAGEM (
  ID_CARCACA_PESAGEM   INTEGER PRIMARY KEY,
  ID_QUALIDADE_CARCACA INTEGER NOT NULL,
  PESO_BANDA_A         REAL,
  PESO_BANDA_B         REAL,
  DATA                 DATE
);
CREATE TABLE NUVRA_PEC__REGISTRO_ABATE (
  ID_REGISTRO_ABATE       INTEGER PRIMARY KEY,
  ID_LOTE_ABATE           INTEGER NOT NULL,
  SEQUENCIA               INTEGER NOT NULL,
  ID_CARCACA_PESAGEM      INTEGER,
  ID_LINHA_ABATE          INTEGER,
  ID_LINHA_ABATE_B        INTEGER,
  ID_NOMENCLATURA_ABATE   INTEGER,
  ID_NOMENCLATURA_ABATE_B INTEGER,
  DATA_ABATE              DATE
);
CREATE TABLE NUVRA_PEC__DESTINO_ABATE (
  ID_DESTINO_ABATE INTEGER PRIMARY KEY,
  DESCRICAO        TEXT NOT NULL,
  FORMATACAO_LOTE  TEXT
);

-- One row per label: the host derives it from its movements; here it is a
-- table kept up to date by the generator (and by whoever moves a label).
CREATE TABLE NUVRA__V_POSICAO_ETIQUETA (
  ID                       INTEGER PRIMARY KEY,
  TIPO                     TEXT    NOT NULL,
  TIPO_CLASSIFICACAO       TEXT,
  CANCELADO                INTEGER NOT NULL,
  EXPEDIDO                 INTEGER NOT NULL,
  LIBERADO_ENTRADA         INTEGER NOT NULL,
  LIBERADO_SAIDA           INTEGER NOT NULL,
  BLOQUEADO                INTEGER NOT NULL,
  DATA_PRODUCAO            DATE,
  DATA_ETIQUETA            DATE,
  DATA_MOVIMENTACAO_SAIDA  DATE,
  DATA_VALIDADE            DATE,
  CODIGO_PRODUTO           TEXT,
  SEQUENCIAL_PRODUTO       INTEGER,
  DESCRICAO_PRODUTO        TEXT,
  SEQUENCIAL_LINHA         INTEGER,
  CODIGO_ALMOXARIFADO      INTEGER,
  ID_CAMARA                INTEGER,
  ID_ORDEM_VENDA           INTEGER,
  CODIGO_SIF               INTEGER,
  ESPECIE_MOVIMENTO        TEXT,
  ID_TIPO_CONSERVACAO      INTEGER,
  PESO                     REAL,
  QUANTIDADE               INTEGER,
  NUMERO_CAIXA             INTEGER,
  CODIGO_MATERIAL          INTEGER,
  ID_TABELA_PCP            INTEGER,
  ID_ITEM_TABELA_PCP       INTEGER,
  ID_NOMENCLATURA_ABATE    INTEGER,
  ID_QUALIDADE_CARCACA     INTEGER,
  ID_ENDERECO_ALMOXARIFADO INTEGER,
  ID_PALLET                INTEGER
);

-- The label master as the planning module sees it.
CREATE VIEW NUVRA_PCP__LOTE_ENTRADA AS
SELECT ID AS ID_LOTE_ENTRADA, ID, TIPO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO,
       DATA_PRODUCAO, DATA_ETIQUETA, DATA_MOVIMENTACAO_SAIDA, EXPEDIDO, CANCELADO,
       PESO, QUANTIDADE
  FROM NUVRA__V_POSICAO_ETIQUETA;
)SQL";

// Besides the label position table these statements index two planning tables, so all three must
// exist before they run. IF NOT EXISTS makes a second run harmless, but it compares names only: an
// index whose columns change here under the same name stays as it was in existing files.
const char *const kLabelIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS NUVRA__V_POSICAO_ETIQUETA_PRODUTO  ON NUVRA__V_POSICAO_ETIQUETA (SEQUENCIAL_PRODUTO, DATA_PRODUCAO);
-- The detail lists read one product's boxes ('E') and hanging pieces ('G')
-- in separate branches: each branch reads only its own kind.
CREATE INDEX IF NOT EXISTS NUVRA__V_POSICAO_ETIQUETA_PRODUTO_TIPO ON NUVRA__V_POSICAO_ETIQUETA (SEQUENCIAL_PRODUTO, TIPO, DATA_PRODUCAO);
CREATE INDEX IF NOT EXISTS NUVRA__V_POSICAO_ETIQUETA_ALMOX    ON NUVRA__V_POSICAO_ETIQUETA (CODIGO_ALMOXARIFADO);
CREATE INDEX IF NOT EXISTS NUVRA__V_POSICAO_ETIQUETA_CAMARA   ON NUVRA__V_POSICAO_ETIQUETA (ID_CAMARA);
CREATE INDEX IF NOT EXISTS NUVRA__V_POSICAO_ETIQUETA_ENDERECO ON NUVRA__V_POSICAO_ETIQUETA (ID_ENDERECO_ALMOXARIFADO);
CREATE INDEX IF NOT EXISTS NUVRA__V_POSICAO_ETIQUETA_ITEM_PCP ON NUVRA__V_POSICAO_ETIQUETA (ID_ITEM_TABELA_PCP);
CREATE INDEX IF NOT EXISTS NUVRA__V_POSICAO_ETIQUETA_ORDEM    ON NUVRA__V_POSICAO_ETIQUETA (ID_ORDEM_VENDA);
-- Covers the quarter join of the slaughter-line lists (label, band, carcass).
CREATE INDEX IF NOT EXISTS NUVRA_PCP__QUARTEIO_I1 ON NUVRA_PCP__QUARTEIO (ID_LOTE_ENTRADA, BANDA, ID_REGISTRO_ABATE);
CREATE INDEX IF NOT EXISTS NUVRA_PCP__PRODUCAO_AUTOMATICA_I1 ON NUVRA_PCP__PRODUCAO_AUTOMATICA (ID_LOTE_ENTRADA);
CREATE INDEX IF NOT EXISTS NUVRA_PCP__PRODUCAO_AUTOMATICA_I2 ON NUVRA_PCP__PRODUCAO_AUTOMATICA (ID_PRE_ETIQUETA);
)SQL";

// Role digests share NUVRA__PARAMETRO_HOST with the ordinary settings; the prefix keeps a role
// from colliding with a setting of the same name. Changing it would make the roles already stored
// look absent.
const QString kRolePrefix = QStringLiteral("SENHA_PAPEL:");
constexpr int kPbkdf2Rounds = 20000;

// PBKDF2 with HMAC-SHA-256 as its keyed function: the password is the key, and each round feeds
// the previous result back in. Every intermediate result is XORed into the output, so the rounds
// cannot be skipped. With rounds = 1 the loop does not run and the first HMAC is the digest.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int rounds)
{
    // One block is enough for a 32-byte digest.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // The standard appends the block number to the salt as four big-endian bytes, counted from 1.
    // It enters only the first HMAC; later rounds hash just the previous result.
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray out = u;
    // Starts at 1 because the HMAC above was already the first round: 20000 rounds mean 19999
    // passes here.
    for (int i = 1; i < rounds; ++i) {
        // reset() discards the hashed data but keeps the key, so the password need not be set
        // again for each round.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < out.size(); ++k)
            out[k] = char(out[k] ^ u[k]);
    }
    return out;
}

// Collects the differences of all bytes before deciding, so that the time taken does not tell how
// many leading bytes matched. Do not turn the loop into one that returns at the first difference.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // The length may end the comparison early: it says nothing about the content of the digest,
    // and the loop below indexes both arrays by the size of the first.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

namespace HostDatabase {

// Creates everything in one transaction, so a failure halfway leaves the file as it was. The
// CREATE statements have no IF NOT EXISTS: on a file that already has one of these objects the
// call fails and rolls back. It issues its own BEGIN, which SQLite refuses inside an open
// transaction, so call it outside one.
void createSchema(sqlite3 *db)
{
    sql::exec(db, "BEGIN");
    try {
        sql::exec(db, kSchema);
        sql::exec(db, "COMMIT");
    } catch (...) {
        // Uses the plain SQLite call and ignores its result: a failing rollback must not replace
        // the error that is about to be rethrown.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void createLabelIndexes(sqlite3 *db)
{
    sql::exec(db, kLabelIndexes);
}

// REPLACE works through the primary key on NOME: a second value for the same name takes the place
// of the first instead of adding a row. Names are matched exactly, including their case.
void setSetting(sqlite3 *db, const QString &name, const QString &value)
{
    sql::Statement st(db, "INSERT OR REPLACE INTO NUVRA__PARAMETRO_HOST (NOME, VALOR) VALUES (?1, ?2)");
    st.bind(1, name);
    st.bind(2, value);
    st.step();
}

QString setting(sqlite3 *db, const QString &name)
{
    sql::Statement st(db, "SELECT VALOR FROM NUVRA__PARAMETRO_HOST WHERE NOME = ?1");
    st.bind(1, name);
    // No row means the name was never set. The empty string returned here is what roleExists and
    // checkRolePassword rely on to recognize an unknown role.
    if (!st.step())
        return QString();
    return st.columnText(0);
}

// Stores one text of four parts separated by '$': the method, the rounds, the salt in hex and the
// digest in hex. With the default 16-byte salt it reads pbkdf2-sha256$20000$, then 32 hex digits,
// '$' and 64 hex digits. checkRolePassword splits the same layout, so both must change together.
void setRolePassword(sqlite3 *db, const QString &role, const QString &password, const QByteArray &salt)
{
    QByteArray s = salt;
    // A given salt is used as it is, which makes the stored text repeatable; without one, 16 bytes
    // are drawn from the system's random generator, so equal passwords get different digests.
    if (s.isEmpty()) {
        s.resize(16);
        for (int i = 0; i < s.size(); ++i)
            s[i] = char(QRandomGenerator::system()->bounded(256));
    }
    const QByteArray digest = pbkdf2Sha256(password.toUtf8(), s, kPbkdf2Rounds);
    // The rounds are stored with the digest, so raising kPbkdf2Rounds later leaves existing
    // passwords checkable with the count they were made with. Hex digits contain no '$', so the
    // separator stays unambiguous.
    const QString stored = QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                               .arg(kPbkdf2Rounds)
                               .arg(QString::fromLatin1(s.toHex()), QString::fromLatin1(digest.toHex()));
    // Upper-casing the role here and in both readers makes role names case-insensitive. Setting a
    // role again overwrites its former password.
    setSetting(db, kRolePrefix + role.toUpper(), stored);
}

bool roleExists(sqlite3 *db, const QString &role)
{
    return !setting(db, kRolePrefix + role.toUpper()).isEmpty();
}

// Returns false for an unknown role, a malformed record and a wrong password alike; a caller that
// must tell the first case apart asks roleExists. The password is compared as typed, case
// included.
bool checkRolePassword(sqlite3 *db, const QString &role, const QString &password)
{
    const QStringList parts = setting(db, kRolePrefix + role.toUpper()).split(QLatin1Char('$'));
    // An unknown role gives an empty text, which splits into one empty part and ends here. The
    // method name must match too, so a record in another format is refused rather than misread.
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    // Zero or negative rounds would still yield a first-round digest in pbkdf2Sha256, so the count
    // is checked before it is used.
    if (!ok || rounds < 1)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    return constantTimeEquals(pbkdf2Sha256(password.toUtf8(), salt, rounds), expected);
}

// For example "02/01/1900 12:00" gives 3.5: three days from 1899-12-30 to 1900-01-02 plus half a
// day. The day comes before the month. *dayCount is written only on success, so the caller's value
// survives a refused text.
bool parseDateText(const QString &text, double *dayCount)
{
    // Static, so the pattern is compiled once. Blanks around the text are accepted, the year needs
    // four digits, and a time needs at least hours and minutes: "1/2/2024 8:05" passes, "1/2/2024
    // 8" does not.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    // The pattern checks only the shape; the calendar is checked here. "31/02/2024" matches the
    // pattern but is no valid QDate and is refused.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return false;
    // Groups that took no part in the match come back empty and count as zero, so a date without a
    // time means midnight.
    const int h = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int mi = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int s = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // Two digits allow up to 99, so the ranges are checked here; "24:00" is refused, not carried
    // to the next day.
    if (h > 23 || mi > 59 || s > 59)
        return false;
    *dayCount = double(QDate(1899, 12, 30).daysTo(date)) + (h * 3600 + mi * 60 + s) / 86400.0;
    return true;
}

} // namespace HostDatabase
