#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct sqlite3;

// Deterministic sample data for the demo host database: a Brazilian beef
// plant with three companies, warehouses and cold chambers, products of the
// four classes, sales orders, slaughter records, production plans, separation
// lots and the labels of boxes ('E') and hanging carcass pieces ('G').
//
// The same options give the same database contents, row for row.
namespace DemoData
{
// The user the demo host and the tools log in as by default. It may see
// every demo company but the last (CARNES PAMPA GAÚCHO).
constexpr char kDemoUser[] = "DEMO";

struct Options
{
    qint64 labels = 2000;
    quint64 seed = 1;
    // "Today" of the data: production dates run back from it. Invalid means
    // the current local date.
    QDate today;
    // Database users given rights on companies (PERMISSAO_EMPRESA): the
    // first on all of them, the others on all but the last.
    QStringList users = {QStringLiteral("NUVRA"), QLatin1String(kDemoUser)};
    // Password of the role NUVRA_USER; empty stores no role (SET ROLE then
    // fails). Stored only as a salted digest.
    QString rolePassword;
};

struct Summary
{
    qint64 labels = 0;
    qint64 quarters = 0;
    qint64 planItems = 0;
    qint64 preLabels = 0;
};

// Fills an empty database: schema, master data, labels, indexes.
Summary generate(sqlite3 *db, const Options &options);
// Creates (replacing) the file and fills it.
Summary generateFile(const QString &path, const Options &options);
}
