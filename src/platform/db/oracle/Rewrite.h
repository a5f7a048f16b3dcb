#pragma once

#include "platform/db/oracle/Oracle.h"
#include "platform/db/oracle/Tokens.h"

#include <utility>
#include <vector>

// The token rewrite that turns Oracle text into SQLite text (tokens in
// Tokens.h, the builtins' forms in NativeForms.h). Outside literals and
// comments, in this order:
//  1. "(+)" is refused; '' becomes NULL;
//  2. host-schema names are flattened (see Oracle.h); SYSDATE and USER become
//     placeholders bound by the executor; DUAL in a FROM list becomes a
//     one-row subquery;
//  3. "SET ROLE r IDENTIFIED BY p" becomes SELECT ORA_SET_ROLE(role, password)
//     with both bound (sensitive);
//  4. "BEGIN a; b(x); DELETE t; END;" becomes the statements "SELECT a()",
//     "SELECT b(x)", "DELETE FROM t", run in order;
//  5. "DELETE t" becomes "DELETE FROM t";
//  6. per expression: "a || b" becomes ORA_CONCAT(a, b) and "a / b" becomes
//     ORA_DIV(a, b), keeping Oracle's precedence ("||" with binary + and -,
//     left to right; "/" with "*");
//  7. calls of the Oracle builtins become their native form or the call of
//     our function (NativeForms.h);
//  8. "a LIKE p" becomes "a GLOB q", q the GLOB form of p (case-sensitive);
//  9. ORDER BY terms (also inside OVER(...)) get Oracle's NULL order:
//     NULLS LAST when ascending, NULLS FIRST when descending.
namespace oracle::detail {

Rewritten rewriteUncached(const QString &sql);

// The [from, to) token ranges of the statements of a text: split at each
// ';' outside parentheses, each range ending at its ';' or at Eof.
std::vector<std::pair<size_t, size_t>> statementRanges(const Toks &toks);
// True when the statement (its tokens) opens an anonymous block: BEGIN and
// more, but not SQLite's BEGIN TRANSACTION/DEFERRED/IMMEDIATE/EXCLUSIVE.
bool isBlockStart(const Toks &statement);

// Counts the changes of the schema list: a rewrite cached under an older
// count flattened other names.
int schemasGeneration();

// The tokens of a statement as the rewrite reads them, for the rewrites of
// other engines: lead is the blanks and comments before the token; the last
// token is End (its lead holds the trailing trivia). Throws DatabaseError
// for an unterminated literal.
struct Token
{
    enum Kind { Ident, QuotedIdent, String, Number, Param, Op, End };
    Kind kind;
    QString text;
    QString lead;
};
std::vector<Token> tokenizeStatement(const QString &sql);

} // namespace oracle::detail
