#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct sqlite3;

// The demo stand-in for the ERP's Oracle schema.
//
// Objects are named SCHEMA__OBJECT (NUVRA_VEN.LINHA is the table
// NUVRA_VEN__LINHA), packages are SQLite functions named
// SCHEMA__PACKAGE__FUNCTION. Dates are REAL day counts since 1899-12-30.
//
// Every function throws DatabaseError with SQLite's message on failure.
namespace HostDatabase
{
// The schemas of the host's objects (NUVRA, NUVRA_FIS, ...). Every
// connection the host prepares registers them with the dialect, which
// flattens their qualified names.
QStringList schemas();

// Creates every persistent host object on an empty database file: tables,
// the label position table NUVRA__V_POSICAO_ETIQUETA, the view
// NUVRA_PCP__LOTE_ENTRADA over it, the settings table. Indexes of the label
// position table are created by createLabelIndexes (after bulk loading).
void createSchema(sqlite3 *db);
// Indexes on the label position table (product, warehouse, chamber, address,
// plan item, order). Idempotent.
void createLabelIndexes(sqlite3 *db);

// Registers the host packages as SQLite functions on this connection and
// creates the connection's own objects (TEMP tables NUVRA__CLAUSULA_IN,
// NUVRA__NUVRA_SESSION and the pending accounting inconsistencies).
// State such as the current company lives with the connection and goes away
// when it closes. Idempotent per connection.
void installPackages(sqlite3 *db);
// installPackages on every connection the process opens from now on, as the
// host's server has its objects in every session. Idempotent.
void installPackagesOnEveryConnection();

// Host settings (table NUVRA__PARAMETRO_HOST, one value per name).
void setSetting(sqlite3 *db, const QString &name, const QString &value);
QString setting(sqlite3 *db, const QString &name);   // "" when absent

// Stores the password of a database role as a salted PBKDF2 digest; the
// password itself is never stored. `salt` makes the digest reproducible
// (the demo generator derives it from its seed); empty means random.
void setRolePassword(sqlite3 *db, const QString &role, const QString &password,
                     const QByteArray &salt = QByteArray());
// True when `password` matches the stored digest of `role`.
bool checkRolePassword(sqlite3 *db, const QString &role, const QString &password);
bool roleExists(sqlite3 *db, const QString &role);

// Day count since 1899-12-30 of a date text "dd/mm/yyyy" or
// "dd/mm/yyyy hh:mm[:ss]"; false when the text is not such a date.
bool parseDateText(const QString &text, double *dayCount);

// The user message for a server error text (the host's PKG_ERRO.MENSAGEM_ERRO).
QString errorMessage(const QString &serverText);
// Its table: a fragment of the server's text (an ORA code first) and the
// message, in the order they are tried.
QList<QPair<QString, QString>> knownErrorMessages();
}
