#pragma once

#include <QString>

#include <vector>

// The tokens of a statement as the dialect rewrites see them. Whitespace and
// comments are not tokens: they travel as the lead of the token that follows,
// so that joining every lead and text gives the statement back unchanged.
namespace oracle::detail {

enum class T {
    Ident,      // a name or keyword
    QIdent,     // "quoted name"
    String,     // 'literal' (quotes included)
    Blob,       // x'4142' (kept as written)
    Number,
    Param,      // ?N, :NAME, @NAME, $NAME
    Op,         // operators and punctuation
    Expr,       // an expression already rewritten (built by the rewrites)
    Eof,        // carries the trailing lead
};

struct Tok
{
    T type;
    QString text;
    QString lead;   // whitespace and comments before the token
    bool neverEmpty = false;    // an Expr that cannot be the empty text
};

using Toks = std::vector<Tok>;

// Splits a statement into tokens, the last one being Eof. Throws
// DatabaseError for an unterminated literal or quoted name and for a NUL
// character (SQLite would stop reading the text there).
Toks tokenize(const QString &sql);

// The text of tokens [from, to), with or without the first token's lead.
QString textOf(const Toks &toks, size_t from, size_t to, bool withFirstLead = true);
QString textOf(const Toks &toks);

// Case-insensitive comparisons of a token with a keyword or operator.
bool is(const Tok &t, T type, const char *text);
inline bool isOp(const Tok &t, const char *text) { return is(t, T::Op, text); }
inline bool isWord(const Tok &t, const char *text) { return is(t, T::Ident, text); }

} // namespace oracle::detail
