#pragma once

#include <QString>
#include <QVariant>

// The text of a value read from the database, one rule for every reader
// (Query::asString, the CSV of est03-report, est03-sql):
//   NULL                 ""
//   whole numbers        as integers ("5", "-12")
//   other numbers        15 significant digits, halves away from zero, in
//                        plain form, never an exponent ("25.8178125", "0.3")
//   dates                "dd/MM/yyyy", with " hh:mm:ss" only when there is a time
//   bytes                their UTF-8 text when they are one, else "0x" and hex
//   text                 as it is
namespace db
{
QString valueText(const QVariant &value);
}
