#pragma once

#include <QVariant>
#include <QVariantList>

#include <stdexcept>

class Database;

// The temporary IN-list table NUVRA.CLAUSULA_IN: lists of values stored under
// a small integer key and read by the statements through a sub-select.
// Keys in use: 1 slaughter lots, 2 SIF numbers, 3 movement kinds (text),
// 4 products of a product mix.

// A value whose type has no column in the IN-list ("Tipo de dado inválido!").
class InListTypeError : public std::runtime_error
{
public:
    InListTypeError();
};

// Deletes every row of the list `chave`.
void ClearInList(Database &db, int chave);

// Inserts one row: numbers (16/32-bit integers, unsigned bytes, float, double)
// go to NUMERO, dates to DATA, texts to CARACTER. Any other type (empty, null,
// bool, 64-bit or unsigned 16/32-bit integers, signed bytes...) throws
// InListTypeError and inserts nothing.
void AddToInList(Database &db, int chave, const QVariant &dados);

// The rows of a whole list, in order, as AddToInList stores each value; a
// value of an unsupported type throws InListTypeError before anything is
// inserted. The rows go kInListRowsPerStatement to a statement (one round
// trip each); inside a transaction (a run's Snapshot) the list is written in
// that one transaction.
constexpr int kInListRowsPerStatement = 1000;
void AddToInList(Database &db, int chave, const QVariantList &dados);
