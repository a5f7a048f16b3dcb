#pragma once

#include "platform/db/oracle/Tokens.h"

#include <optional>

// Calls of the Oracle builtins as SQLite runs them.
//
// Our builtins are registered under names of our own (ORA_DECODE, ORA_NVL ...),
// so that the connection's own functions (length, upper, substr ...) keep
// SQLite's meaning for the host's statements. A call written with an Oracle
// name becomes either
//  - the native form: an expression that gives exactly what the function
//    would give for every value (NULL, '', numbers, text, blobs). It is
//    written only where that can be guaranteed from the arguments as
//    written, and where it is cheaper than the call: SQLite calls a function
//    about as fast as it runs a handful of opcodes, and reading a column
//    again costs about as much, so a native form reads each column once or
//    tests only constants (DECODE on NULL, DECODE of a parameter, NVL of a
//    literal or of one of our values); where the outcome depends on the
//    type a parameter has, the form tests it and hands other values to the
//    function; or
//  - the call of our function.
namespace oracle::detail {

// Native forms on (the default) or off (every call goes to our functions):
// the dialect's tests run each case both ways.
void setNativeForms(bool on);
bool nativeForms();

// The rewritten call of builtin `name` whose argument group (already
// rewritten, parentheses excluded) is `args` and whose text, parentheses
// included, is `group`. Empty when `name` with that many arguments is not
// one of the builtins: the call then stays as written.
std::optional<Tok> builtinCall(const QString &name, const Toks &args, const QString &group);

// The name our function for the Oracle builtin `name` is registered under.
QString functionName(const QString &name);

// Oracle's LIKE pattern as a GLOB pattern: '%' and '_' become '*' and '?',
// GLOB's own special characters ('*', '?', '[') are bracketed, and the
// escape character makes the next character literal. Empty, with `error`
// set, when the escape is not one character or ends the pattern.
std::optional<QString> globPattern(const QString &like, const QString *escape, QString *error);
// The same for quoted literals: the result is a quoted literal, empty when
// the pattern cannot be translated (the function then reports why).
std::optional<QString> literalGlobPattern(const QString &likeLiteral, const QString *escapeLiteral);

} // namespace oracle::detail
